#pragma once
// The program's own message window for information, warnings, errors and
// alarms that need no answer (questions use the standard Yes/No box).

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// Kind of a message (TMsgKind): 0 information, 1 warning, 2 error, 3 alarm;
// any other value shows the information picture.
class TMessageForm : public QDialog {
    Q_OBJECT
public:
    explicit TMessageForm(QWidget* parent = nullptr);

    // Exactly one kind picture visible (Img0 for a kind outside 0..3) and the
    // memo holding text, its line breaks giving lines.
    void SetKindAndText(int kind, const QString& text);
    void BtnOkClick();

    // Owned by the form (children); object names as the fields.
    QLabel* ImgTitle = nullptr;
    QLabel* Img0 = nullptr;
    QLabel* Img1 = nullptr;
    QLabel* Img2 = nullptr;
    QLabel* Img3 = nullptr;
    QPlainTextEdit* MemMessage = nullptr;
    QPushButton* BtnOk = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

// Shows the message window modally through the prompter (PromptKind::ShowMsg,
// Prompt::level = kind, title "提示") and returns once it is closed. Usable
// before the main window exists.
void ShowMsg(int kind, const QString& text);
