#pragma once
// The three dictionary editors (income/expense/transfer types, the types and
// units of physical assets, those of investments) are one window over
// dict_def; each editor passes the dictionaries it serves and its texts.
// Administrator only. Statements on QvModel->AdQuery.

#include <QString>
#include <memory>
#include <vector>

#include "admin/GridEditor.h"

namespace Ui {
class DictMgr;
}

class TDictEditorForm : public TGridEditorForm {
    Q_OBJECT
public:
    // Usage check before a delete: the journal rows of the dictionary's kind
    // carrying the entry, or the assets of one kind measured in the unit.
    enum class Usage { Journal, Units };
    struct Dictionary {
        QString name;  // combo text and the dict_note of a new entry
        int dictId;
        Usage usage;
        int assetsType;  // Units only
    };
    struct Config {
        QString caption;
        QString typeTitle;    // grid column 1, ends in a blank
        QString chooseLabel;  // beside CBTypeIn
        QString typeLabel;    // beside CBType
        QString usedText;     // refusal of an entry in use
        std::vector<Dictionary> dictionaries;
    };

    TDictEditorForm(const Config& config, QWidget* parent);
    ~TDictEditorForm() override;

    bool FAddMode = false;

public slots:
    void SpSelectClick();
    void CBTypeInChange();
    void DictSgClick();
    void DictSgDblClick();
    void SpAddClick();
    void SpSaveClick();
    void SpDelClick();
    void SpUpClick();
    void SpDownClick();
    void SpOutClick();

protected:
    void SelectionRule() override { DictSgClick(); }
    void RowDoubleClick() override { DictSgDblClick(); }

private:
    void DictQueryToSg();
    void DictWriteToSg_Update(const QString& name);
    void Move(int otherRow);
    const Dictionary* ChosenIn() const;
    const Dictionary* ChosenType() const;

    Config config_;
    std::unique_ptr<Ui::DictMgr> ui;
};
