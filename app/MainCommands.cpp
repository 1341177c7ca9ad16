#include "app/MainCommands.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "admin/BakDbFrm.h"
#include "admin/BakDbReturnFrm.h"
#include "admin/SysConfigFrm.h"
#include "admin/AccbkItemMgrUnit.h"
#include "admin/BankCfgFrm.h"
#include "admin/DictMgrUnit.h"
#include "admin/FixedAssetsCfgFrm.h"
#include "admin/InvestAssetsCfgFrm.h"
#include "admin/OperUnit.h"
#include "admin/PasswdUnit.h"
#include "app/AboutFrm.h"
#include "app/LockUnit.h"
#include "app/MainUnit.h"
#include "app/PasswdConUnit.h"
#include "bookkeeping/AssetsFixedMgrFrm.h"
#include "bookkeeping/AssetsInvestMgrFrm.h"
#include "bookkeeping/AssetsMoneyAddFrm.h"
#include "bookkeeping/AssetsMoneyMgrFrm.h"
#include "bookkeeping/SeqFixedAddPayFrm.h"
#include "bookkeeping/SeqFixedInComeFrm.h"
#include "bookkeeping/SeqFixedInFrm.h"
#include "bookkeeping/SeqFixedRetBorrFrm.h"
#include "bookkeeping/SeqFixedSellFrm.h"
#include "bookkeeping/SeqInvestInComeFrm.h"
#include "bookkeeping/SeqInvestInFrm.h"
#include "bookkeeping/SeqInvestSellFrm.h"
#include "bookkeeping/SeqMoneyChgFrm.h"
#include "bookkeeping/SeqMoneyInFrm.h"
#include "bookkeeping/SeqMoneyOutFrm.h"
#include "bookkeeping/SeqUndoFrm.h"
#include "core/CurrentUser.h"
#include "core/DateModel.h"
#include "core/PubFun.h"
#include "reports/QueryAssetsFrm.h"
#include "reports/QuerySeqFrm.h"
#include "reports/StatSeqDetailFrm.h"
#include "reports/StatSeqFrm.h"

namespace {

using Open = std::function<void(TMainFrom*)>;

// An MDI child of class T, one per class.
template <class T>
Open mdi() {
    return [](TMainFrom* m) { ShowMdiChild<T>(m->mdiArea()); };
}

// A booking window: one whose layout lacks a named control is not shown.
template <class T>
Open booking() {
    return [](TMainFrom* m) { ShowBookingChild<T>(m->mdiArea()); };
}

template <class T>
Open modal() {
    return [](TMainFrom* m) {
        T form(m);
        form.exec();
    };
}

template <class T>
Open adminMdi() {
    return [](TMainFrom* m) {
        if (IsAdministrator()) ShowMdiChild<T>(m->mdiArea());
    };
}

// The restore closes every other window first and has the member checked
// against the file it put in place.
void openBakDbReturn(TMainFrom* m) {
    TBakDbReturnForm* form = ShowMdiChild<TBakDbReturnForm>(m->mdiArea());
    if (!form) return;
    QObject::connect(form, &TBakDbReturnForm::databaseReplaced, m,
                     &TMainFrom::AfterDatabaseReplaced, Qt::UniqueConnection);
    form->SetCloseOtherWindows([m, form] {
        for (QMdiSubWindow* w : m->mdiArea()->subWindowList()) {
            if (w->widget() != form && !w->close()) return false;
        }
        return true;
    });
}

MainCommand sub(const char* name, const char* caption) {
    MainCommand c;
    c.name = QString::fromLatin1(name);
    c.caption = QString::fromUtf8(caption);
    c.submenu = true;
    return c;
}

MainCommand sep(const char* name) {
    MainCommand c;
    c.name = QString::fromLatin1(name);
    c.caption = QStringLiteral("-");
    c.separator = true;
    return c;
}

MainCommand cmd(const char* name, const char* caption, Open open = {}, const char* shortcut = "") {
    MainCommand c;
    c.name = QString::fromLatin1(name);
    c.caption = QString::fromUtf8(caption);
    c.shortcut = QString::fromLatin1(shortcut);
    c.open = std::move(open);
    return c;
}

MainCommand builtin(const char* name, const char* caption, const char* shortcut = "") {
    MainCommand c = cmd(name, caption, {}, shortcut);
    c.builtin = true;
    return c;
}

}  // namespace

bool IsAdministrator() { return CurrentUserId == QLatin1String("100000"); }

const std::vector<MainCommand>& MainCommands() {
    static const std::vector<MainCommand> commands = {
        sub("N1", "系统管理"),
        cmd("N_Operator", "家庭成员", adminMdi<TOperMgr>()),
        cmd("N6", "修改密码", modal<TPasswd>()),
        sep("N9"),
        cmd("N_Back", "数据备份", mdi<TBakDbForm>()),
        cmd("N_Init", "数据恢复", openBakDbReturn),
        builtin("N10", "系统初始化"),
        sep("N7"),
        builtin("N17", "锁定屏幕"),
        cmd("N14", "系统设置", modal<TSysConfigForm>()),
        sep("N18"),
        builtin("N5", "退出", "Alt+X"),
        sub("N2", "系统配置"),
        cmd("N_AcctBkItem", "资产科目配置", adminMdi<TAccbkItemMgr>()),
        cmd("N34", "银行配置", adminMdi<TBankCfgForm>()),
        sep("N13"),
        cmd("N_DictDef", "货币类资产--收支类型配置", adminMdi<TDictMgr>()),
        cmd("N20", "实物类资产--交易类型配置", adminMdi<TFixedAssetsCfgForm>()),
        cmd("N23", "投资类资产--交易类型配置", adminMdi<TInvestAssetsCfgForm>()),
        sub("N3", "资产管理"),
        cmd("N22", "创建货币类资产", modal<TAssetsMoneyAddForm>()),
        sep("N19"),
        cmd("N12", "货币类资产管理", mdi<TAssetsMoneyMgrForm>()),
        cmd("N24", "实物类资产管理", mdi<TAssetsFixedMgrForm>()),
        cmd("N25", "投资类资产管理", mdi<TAssetsInvestMgrForm>()),
        sub("N16", "财务记帐"),
        cmd("NMoneyIn", "货币类--日常收入", booking<TSeqMoneyInForm>()),
        cmd("NMoneyOut", "货币类--日常支出", booking<TSeqMoneyOutForm>()),
        cmd("NMoneyChg", "货币类--日常转帐", booking<TSeqMoneyChgForm>()),
        sep("N27"),
        cmd("NFixedIn", "实物类--买入", booking<TSeqFixedInForm>()),
        cmd("NFixedAddPay", "实物类--附加支付", booking<TSeqFixedAddPayForm>()),
        cmd("NFixedRetBorr", "实物类--还贷款", booking<TSeqFixedRetBorrForm>()),
        cmd("NFixedInCome", "实物类--其他收益", booking<TSeqFixedInComeForm>()),
        cmd("NFixedSell", "实物类--卖出", booking<TSeqFixedSellForm>()),
        sep("N30"),
        cmd("NInvIn", "投资类--买入", booking<TSeqInvestInForm>()),
        cmd("NInvInCome", "投资类--其他收益", booking<TSeqInvestInComeForm>()),
        cmd("NInvSell", "投资类--卖出", booking<TSeqInvestSellForm>()),
        sep("N39"),
        cmd("NSeqUndo", "记帐取消", mdi<TSeqUndoForm>()),
        sub("N15", "查询统计"),
        cmd("NQueryAssets", "查询资产", mdi<TQueryAssetsForm>()),
        cmd("NStatSeq", "记帐统计", mdi<TStatSeqForm>()),
        cmd("N_MonthStat", "记帐分类统计", mdi<TStatSeqDetailForm>()),
        cmd("NQuerySeq", "查询记帐流水", mdi<TQuerySeqForm>()),
        sub("N28", "窗口"),
        builtin("S1", "层叠窗体(&S)"),
        builtin("T1", "平铺窗体(&T)"),
        sub("N4", "帮助"),
        builtin("N21", "帮助", "F1"),  // no command
        builtin("N8", "关于..(&A)"),
    };
    return commands;
}

const std::vector<ToolCommand>& ToolCommands() {
    static const std::vector<ToolCommand> tools = {
        {"ToolButton7", "收入", "", "income.png", "NMoneyIn"},
        {"ToolButton8", "支出", "", "expense.png", "NMoneyOut"},
        {"ToolButton9", "转帐", "", "transfer.png", "NMoneyChg"},
        {"ToolButton11", "创建资产", "创建货币类资产", "newasset.png", "N22"},
        {"ToolButton1", "实物类资产", "", "fixed.png", ""},
        {"ToolButton2", "投资类资产", "", "invest.png", ""},
        {"ToolButton6", "记帐取消", "", "undo.png", "NSeqUndo"},
        {"ToolButton4", "查询资产", "", "queryassets.png", "NQueryAssets"},
        {"ToolButton10", "记帐统计", "", "stat.png", "NStatSeq"},
        {"ToolButton3", "查询流水", "", "queryseq.png", "NQuerySeq"},
        {"ToolButton5", "退出", "", "exit.png", "N5"},
    };
    return tools;
}

bool RunLogin(QWidget* parent) { return RunLogin(*QvModel, parent); }

void ShowLock(TMainFrom* main, const QString& message) { LockScreen(main, main->timer(), message); }

void ShowAbout(QWidget* parent) {
    TAboutForm about(parent);
    about.SetProductName(QStringLiteral("栎岩家庭理财"));
    about.SetVersion(QStringLiteral("V1.5"));
    about.exec();
}
