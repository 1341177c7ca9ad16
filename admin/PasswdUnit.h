#pragma once
// "修改密码": the logged-in member changes his own login password (modal,
// every member). Its hidden command changes the database password of the
// installation (administrator only; the button is never shown).

#include <QDialog>
#include <memory>

namespace Ui {
class Passwd;
}
namespace db {
class Query;
}

class TPasswd : public QDialog {
    Q_OBJECT
public:
    explicit TPasswd(QWidget* parent = nullptr);
    ~TPasswd() override;

    // 0 when exactly the member's row took the new password (enciphered; the
    // empty password as the empty text), -1 otherwise. Shows nothing.
    static int UpdatePaswd(const QString& userId, const QString& newPassword, db::Query& query);

public slots:
    void SpokClick();
    void SpDbPassClick();
    void SpOutClick();

private:
    void ClearEdits();

    std::unique_ptr<Ui::Passwd> ui;
};
