#include "platform/ui/Prompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QSpacerItem>
#include <QTreeView>
#include <QWidget>
#include <algorithm>

namespace ui {

namespace {

// Standard buttons read as on a Chinese desktop.
void setChineseButtonTexts(QMessageBox& box) {
    const struct {
        QMessageBox::StandardButton button;
        const char* text;
    } texts[] = {
        {QMessageBox::Ok, "确定"},
        {QMessageBox::Yes, "是"},
        {QMessageBox::No, "否"},
        {QMessageBox::Cancel, "取消"},
    };
    for (const auto& t : texts) {
        if (QAbstractButton* b = box.button(t.button)) b->setText(QString::fromUtf8(t.text));
    }
}

// The box sizes itself to its text, and a short text left the title cut; a
// spacer as wide as the title with room for the title bar's icon and buttons
// keeps it. The window manager's title font is unknown here: measured bold.
void makeRoomForTitle(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    grid->addItem(
        new QSpacerItem(TitleRoom(box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
        grid->rowCount(), 0, 1, grid->columnCount());
}

// Under the program's style sheet every button looked alike: the one Enter
// presses gets a border of its own (one pixel thicker, one less padding, so
// that the buttons keep their size when Tab moves the default between them).
void markDefaultButton(QMessageBox& box) {
    box.setStyleSheet(box.styleSheet() + QStringLiteral("QPushButton:default { border: 2px solid "
                                                        "#1f5f9f; padding: 2px 11px; }"));
}

// Every message box the live prompter shows, also one a caller built itself,
// is dressed once as it is first shown, before it sizes itself.
class DressBoxes : public QObject {
public:
    DressBoxes() { qApp->installEventFilter(this); }
    ~DressBoxes() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Show) return false;
        auto* box = qobject_cast<QMessageBox*>(o);
        if (!box || box->property(kDressed).toBool()) return false;
        box->setProperty(kDressed, true);
        // The style sheet first: a change of style lays the box out anew.
        markDefaultButton(*box);
        makeRoomForTitle(*box);
        return false;
    }

private:
    static constexpr const char* kDressed = "ui_dressed";
};

class LivePrompter : public Prompter {
public:
    Answer ask(QWidget*, const Prompt&, const std::function<Answer()>& real) override {
        if (!real) return {};
        if (!qApp) return real();
        DressBoxes dress;
        return real();
    }
};

LivePrompter& livePrompter() {
    static LivePrompter live;
    return live;
}

Prompter* g_installed = nullptr;

// Qt places a box over its parent only where the window system lets it, and
// over a frameless owner (the login) not at all: centre it over the owner once
// it is shown and has its size.
class CentreOverOwner : public QObject {
public:
    CentreOverOwner(QWidget* box, QWidget* owner) : QObject(box), box_(box), owner_(owner) {
        box->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == box_ && e->type() == QEvent::Show && owner_) {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (!owner_ || !box_->isVisible()) return;
                    QRect r = box_->frameGeometry();
                    r.moveCenter(owner_->frameGeometry().center());
                    box_->move(r.topLeft());
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget* box_;
    QPointer<QWidget> owner_;
};

QMessageBox::StandardButton runBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                   const QString& text, QMessageBox::StandardButtons buttons,
                                   QMessageBox::StandardButton defaultButton) {
    QMessageBox box(icon, title, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    setChineseButtonTexts(box);
    QWidget* owner = parent ? parent->window() : QApplication::activeWindow();
    if (owner && owner->isVisible()) new CentreOverOwner(&box, owner);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void showBox(QWidget* parent, PromptKind kind, QMessageBox::Icon icon, const QString& title,
             const QString& text, QMessageBox::StandardButton button) {
    Prompt p;
    p.kind = kind;
    p.title = title;
    p.text = text;
    prompter().ask(parent, p, [&] {
        runBox(parent, icon, title, text, button, button);
        return Answer{};
    });
}

// "4.88 kB", as desktops write it, rather than "4.88 KiB".
QString sizeText(const QLocale& shown, qint64 bytes) {
    return shown.formattedDataSize(bytes, 2, QLocale::DataSizeTraditionalFormat);
}

// Qt's file model writes sizes and dates in the system's locale (English under
// LANG=C.UTF-8) and calls a folder "Folder" whatever the translations: the
// dialog shows them in the program's display locale.
class ChineseFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    enum Column { Name, Size, Kind, Date };
    QVariant data(const QModelIndex& index, int role) const override {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || index.column() == Name)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        const QLocale shown;
        switch (index.column()) {
            case Size:
                return files->isDir(source) ? QString() : sizeText(shown, files->size(source));
            case Kind:
                return files->isDir(source) ? QStringLiteral("文件夹")
                                            : QIdentityProxyModel::data(index, role);
            case Date:
                return shown.toString(files->lastModified(source), QLocale::ShortFormat);
            default:
                return QIdentityProxyModel::data(index, role);
        }
    }
    // Qt's catalogue calls the size "体积" (a volume).
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o == Qt::Horizontal && section == Size && role == Qt::DisplayRole)
            return QStringLiteral("大小");
        return QIdentityProxyModel::headerData(section, o, role);
    }
};

// The file dialog's first layout decides how much room its list has.
class FitColumnsOnShow : public QObject {
public:
    FitColumnsOnShow(QWidget* dlg, QTreeView* tree, int columns)
        : QObject(dlg), dlg_(dlg), tree_(tree), columns_(columns) {
        dlg->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == dlg_ && e->type() == QEvent::Show) {
            dlg_->removeEventFilter(this);
            QMetaObject::invokeMethod(
                this, [this] { fit(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void fit() {
        const int scrollBar = tree_->verticalScrollBar()->sizeHint().width();
        const int extra = columns_ + scrollBar + 4 - tree_->viewport()->width();
        if (extra <= 0) return;
        QRect r = dlg_->geometry();
        r.setWidth(r.width() + extra);
        if (const QScreen* screen = dlg_->screen()) {
            const QRect area = screen->availableGeometry();
            r.setWidth(std::min(r.width(), area.width()));
            if (r.right() > area.right()) r.moveRight(area.right());
            if (r.left() < area.left()) r.moveLeft(area.left());
        }
        dlg_->setGeometry(r);
    }
    QWidget* dlg_;
    QTreeView* tree_;
    int columns_;
};

// Qt sizes the detail columns for English samples; these fit the Chinese texts.
void widenColumns(QFileDialog& dlg) {
    auto* tree = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!tree) return;
    const QFontMetrics fm(tree->font());
    const QLocale shown;
    const int pad = fm.horizontalAdvance(QLatin1Char('M')) * 3;
    const QString samples[] = {
        sizeText(shown, qint64(1023) * 1024 * 1024 - 1),
        QStringLiteral("Excel 2007 电子表格"),
        shown.toString(QDateTime(QDate(2088, 12, 28), QTime(23, 58)), QLocale::ShortFormat),
    };
    QHeaderView* header = tree->header();
    int columns = 0;
    for (int c = ChineseFileColumns::Name; c <= ChineseFileColumns::Date; ++c) {
        const int width = c == ChineseFileColumns::Name
                              ? header->sectionSize(c)
                              : fm.horizontalAdvance(samples[c - 1]) + pad;
        if (header->sectionSize(c) < width) header->resizeSection(c, width);
        columns += header->sectionSize(c);
    }
    // Once shown and laid out: wide enough to show every column without
    // scrolling, within the screen.
    new FitColumnsOnShow(&dlg, tree, columns);
}

Answer runFileDialog(QWidget* parent, const Prompt& p, bool save) {
    QFileDialog dlg(parent, p.title, p.directory, QtFileFilter(p.filter));
    // Qt's own dialog: it speaks the program's language, not the desktop's.
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setProxyModel(new ChineseFileColumns(&dlg));
    widenColumns(dlg);
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // The program checks existence and overwriting itself.
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!p.fileName.isEmpty()) dlg.selectFile(p.fileName);
    if (dlg.exec() != QDialog::Accepted) return {};
    const QStringList files = dlg.selectedFiles();
    if (files.isEmpty()) return {};
    return Answer{true, files.first()};
}

bool takesAnswer(PromptKind kind) {
    return kind == PromptKind::Question || kind == PromptKind::OpenFile ||
           kind == PromptKind::SaveFile;
}

}  // namespace

int TitleRoom(const QString& title) {
    // The window icon and three frame buttons of a desktop's title bar.
    constexpr int kTitleBarButtons = 140;
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + kTitleBarButtons;
}

QString QtFileFilter(const QString& filter) {
    if (!filter.contains(QLatin1Char('|'))) return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << parts[i] + QStringLiteral(" (") + patterns.trimmed() + QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
}

Prompter& prompter() { return g_installed ? *g_installed : livePrompter(); }

void setPrompter(Prompter* p) { g_installed = p; }

void Information(QWidget* parent, const QString& title, const QString& text) {
    showBox(parent, PromptKind::Information, QMessageBox::Information, title, text,
            QMessageBox::Ok);
}

void Warning(QWidget* parent, const QString& title, const QString& text) {
    showBox(parent, PromptKind::Warning, QMessageBox::Warning, title, text, QMessageBox::Ok);
}

void WarningYes(QWidget* parent, const QString& title, const QString& text) {
    showBox(parent, PromptKind::WarningYes, QMessageBox::Warning, title, text, QMessageBox::Yes);
}

void Error(QWidget* parent, const QString& title, const QString& text) {
    showBox(parent, PromptKind::Error, QMessageBox::Critical, title, text, QMessageBox::Ok);
}

bool Question(QWidget* parent, const QString& title, const QString& text, Default start) {
    Prompt p;
    p.kind = PromptKind::Question;
    p.title = title;
    p.text = text;
    p.start = start;
    const Answer a = prompter().ask(parent, p, [&] {
        const auto b =
            runBox(parent, QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                   start == Default::No ? QMessageBox::No : QMessageBox::Yes);
        return Answer{b == QMessageBox::Yes, {}};
    });
    return a.yes;
}

Answer FileDialog(QWidget* parent, PromptKind kind, const QString& title, const QString& filter,
                  const QString& directory, const QString& fileName) {
    Prompt p;
    p.kind = kind;
    p.title = title;
    p.filter = filter;
    p.directory = directory;
    p.fileName = fileName;
    return prompter().ask(parent, p,
                          [&] { return runFileDialog(parent, p, kind == PromptKind::SaveFile); });
}

QString OpenFileName(QWidget* parent, const QString& title, const QString& filter,
                     const QString& directory) {
    const Answer a = FileDialog(parent, PromptKind::OpenFile, title, filter, directory);
    return a.yes ? a.path : QString();
}

QString SaveFileName(QWidget* parent, const QString& title, const QString& filter,
                     const QString& directory, const QString& fileName) {
    const Answer a = FileDialog(parent, PromptKind::SaveFile, title, filter, directory, fileName);
    return a.yes ? a.path : QString();
}

// ---------------------------------------------------------------------------

ScriptedPrompter::ScriptedPrompter() : previous_(g_installed) { setPrompter(this); }

ScriptedPrompter::~ScriptedPrompter() {
    if (g_installed == this) setPrompter(previous_);
}

Answer ScriptedPrompter::ask(QWidget*, const Prompt& prompt, const std::function<Answer()>&) {
    Prompt p = prompt;
    if (QWidget* w = QApplication::focusWidget()) p.focused = w->objectName();
    shown_.push_back(p);
    // Take the handler off the queue before running it: it may cause further prompts.
    if (takesAnswer(p.kind)) {
        if (queue_.empty()) return {};
        auto f = std::move(queue_.front());
        queue_.erase(queue_.begin());
        return f ? f(p) : Answer{};
    }
    if (!messageQueue_.empty()) {
        auto f = std::move(messageQueue_.front());
        messageQueue_.erase(messageQueue_.begin());
        if (f) f(p);
    }
    return {};
}

void ScriptedPrompter::answerYes(int times) {
    for (int i = 0; i < times; ++i)
        queue_.push_back([](const Prompt&) { return Answer{true, {}}; });
}

void ScriptedPrompter::answerNo(int times) {
    for (int i = 0; i < times; ++i) queue_.push_back([](const Prompt&) { return Answer{}; });
}

void ScriptedPrompter::answerPath(const QString& path) {
    queue_.push_back([path](const Prompt&) { return Answer{true, path}; });
}

void ScriptedPrompter::answerCancel() {
    queue_.push_back([](const Prompt&) { return Answer{}; });
}

void ScriptedPrompter::onNext(std::function<Answer(const Prompt&)> f) {
    queue_.push_back(std::move(f));
}

void ScriptedPrompter::onNextMessage(std::function<void(const Prompt&)> f) {
    messageQueue_.push_back(std::move(f));
}

const Prompt& ScriptedPrompter::last() const {
    static const Prompt empty;
    return shown_.empty() ? empty : shown_.back();
}

QStringList ScriptedPrompter::texts() const {
    QStringList out;
    for (const Prompt& p : shown_) out << p.text;
    return out;
}

}  // namespace ui
