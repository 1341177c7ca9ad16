#include "platform/ui/Prompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QSpacerItem>
#include <QWidget>

namespace ui {

namespace {

class LivePrompter : public Prompter {
public:
    Answer ask(QWidget*, const Prompt&, const std::function<Answer()>& real) override {
        return real ? real() : Answer{};
    }
};

LivePrompter& livePrompter() {
    static LivePrompter live;
    return live;
}

Prompter* g_installed = nullptr;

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
// spacer as wide as the title with room for the title bar's buttons keeps it.
void makeRoomForTitle(QMessageBox& box, const QString& title) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    const QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    const int width = QFontMetrics(titleFont).horizontalAdvance(title) + 140;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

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
    makeRoomForTitle(box, title);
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

Answer runFileDialog(QWidget* parent, const Prompt& p, bool save) {
    QFileDialog dlg(parent, p.title, p.directory, QtFileFilter(p.filter));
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

bool Question(QWidget* parent, const QString& title, const QString& text) {
    Prompt p;
    p.kind = PromptKind::Question;
    p.title = title;
    p.text = text;
    const Answer a = prompter().ask(parent, p, [&] {
        const auto b = runBox(parent, QMessageBox::Question, title, text,
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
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
