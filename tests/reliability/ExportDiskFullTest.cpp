// The exports on a full disk: the statistics text file and the workbooks of
// the journal query and of the asset query, saved over an earlier file of the
// same name with every file this process writes limited to a size
// (RLIMIT_FSIZE, SIGXFSZ ignored), from nothing at all to more than the
// export needs. Each save either completes, with the same bytes as an
// unlimited save, or fails with its message and leaves the earlier file byte
// for byte as it was; nothing else is left in the folder.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <QApplication>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <functional>
#include <memory>

#include "platform/ui/DataGrid.h"
#include "reports/QueryAssetsFrm.h"
#include "reports/QuerySeqFrm.h"
#include "reports/StatSeqFrm.h"
#include "tests/platform/XlsxSheet.h"
#include "tests/support/MoneyFixture.h"

namespace {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        handler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved_;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, handler_);
    }

private:
    rlimit saved_{};
    sighandler_t handler_ = nullptr;
};

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Every cell of a whole workbook as lines; empty when the archive is broken.
QByteArray workbookCells(const QString& path) {
    QProcess test;
    test.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), path});
    if (!test.waitForFinished(20000) || test.exitCode() != 0) return {};
    QByteArray out;
    const QMap<QString, QString> cells = xlsx_test::readSheet(path);
    for (auto it = cells.begin(); it != cells.end(); ++it)
        out += (it.key() + '=' + it.value() + '\n').toUtf8();
    return out;
}

class ExportDiskFullTest : public MoneyFixture {
protected:
    void SetUp() override {
        addAsset(1, "钱包", 10, "150");
        addAsset(2, "工资卡", 12, "3000");
        // A journal of some length, so the export is larger than small limits.
        for (int i = 1; i <= 40; ++i)
            p.exec(QString("insert into payment_seq values (%1, '2024-%2-%3', %4, 1, %5, %6, %7, "
                           "100000, '2024-04-02 10:00:00', 0, 0, '备注%1', 0, 0, 0)")
                       .arg(i)
                       .arg(1 + i % 12, 2, 10, QChar('0'))
                       .arg(1 + i % 28, 2, 10, QChar('0'))
                       .arg(QString::number(i * 10.25, 'f', 2))
                       .arg(i % 2 ? 1 : 0)
                       .arg(i % 2 ? 0 : 2)
                       .arg(i % 2 ? 12 : 11));
        QDir(p.folder()).mkpath("out");
        dir = p.folder() + "out/";
    }

    // Saves through `save` into out/<name> over an earlier file, once without
    // a limit and then under each limit; every outcome as described above.
    // `content` reads what a save wrote (a workbook carries its time of
    // writing, so its cells are compared, not its bytes). A refusal starts
    // with `refusal` when one is given.
    void sweep(const QString& name, const std::function<QByteArray(const QString&)>& content,
               const std::function<void()>& save, const QString& refusal = {}) {
        const QString file = dir + name;
        const QByteArray earlier = "an earlier export\r\n" + QByteArray(300, 'x');

        writeAll(file, earlier);
        p.prompts().clear();
        p.prompts().answerPath(file);
        p.prompts().answerYes();  // replace it
        save();
        ASSERT_EQ(p.prompts().last().text, "保存成功!");
        const QByteArray full = content(file);
        ASSERT_FALSE(full.isEmpty());
        const long size = long(QFileInfo(file).size());
        ASSERT_GT(size, 256);

        const long limits[] = {0, 1, 64, 512, 1024, size / 2, size - 1, size, size + 1, 1 << 22};
        int done = 0, refused = 0;
        QStringList failures, cut, reasons;
        for (const long limit : limits) {
            writeAll(file, earlier);
            p.prompts().clear();
            p.prompts().answerPath(file);
            p.prompts().answerYes();
            {
                const FileSizeLimit l{rlim_t(limit)};
                save();
            }
            QStringList bad;
            const ui::Prompt& said = p.prompts().last();
            if (said.text == "保存成功!" && said.level == 0) {
                ++done;
                if (content(file) != full) cut << QString::number(limit);
            } else {
                ++refused;
                if (said.kind != ui::PromptKind::ShowMsg || said.level != 2 || said.text.isEmpty())
                    bad << "no error message";
                if (!said.text.startsWith(refusal)) bad << "not a refusal of the save";
                // The cause in the user's words, whatever the locale.
                static const QRegularExpression latin("[A-Za-z]{3,}");
                if (said.text.contains(latin)) bad << "not in Chinese";
                if (!reasons.contains(said.text)) reasons << said.text;
                if (readAll(file) != earlier) bad << "the earlier file changed";
            }
            const QStringList left = QDir(dir).entryList(QDir::Files | QDir::Hidden);
            if (left != QStringList{name}) bad << "left in the folder: " + left.join(", ");
            if (QApplication::overrideCursor()) bad << "busy cursor left on";
            while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
            if (!bad.isEmpty())
                failures << QString("limit %1 bytes (%2):\n  ").arg(limit).arg(said.text) +
                                bad.join("\n  ");
        }
        std::printf("[disk full] %s (%ld bytes): %d limits done, %d refused with a message: %s\n",
                    qPrintable(name), size, done, refused, qPrintable(reasons.join(" | ")));
        EXPECT_GT(refused, 0);
        EXPECT_GT(done, 0);
        EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
        // The workbook's sheet goes through a temporary file whose failed
        // writes the writer does not notice: a sheet cut at the limit must
        // still be refused, however small the packed file.
        EXPECT_TRUE(cut.isEmpty())
            << "success claimed for a cut file, limits " << cut.join(", ").toStdString();
    }

    QString dir;
};

TEST_F(ExportDiskFullTest, StatisticsText) {
    TStatSeqForm form;
    form.EMonthBeg->setText("2024-01");
    form.EMonthEnd->setText("2024-12");
    form.SpSelect->click();
    sweep("stat.txt", readAll, [&] { form.SpSaveFile->click(); });
}

TEST_F(ExportDiskFullTest, JournalWorkbook) {
    TQuerySeqForm form;
    form.resize(980, 520);
    form.show();
    QApplication::processEvents();
    form.DTBeginDate->setDate(QDate(2024, 1, 1));
    form.DTEndDate->setDate(QDate(2024, 12, 31));
    form.SpSelect->click();
    ASSERT_GT(form.DBGridAssetsAll->model()->rowCount(), 30);
    if (!xlsx_test::haveUnzip()) GTEST_SKIP() << "no unzip to read the workbook";
    sweep(
        "seq.xlsx", workbookCells, [&] { form.SpSaveExcel->click(); }, "保存失败：");
}

TEST_F(ExportDiskFullTest, AssetWorkbook) {
    TQueryAssetsForm form;
    form.resize(980, 520);
    form.show();
    QApplication::processEvents();
    ASSERT_GE(form.DBGridAssetsAll->model()->rowCount(), 2);
    if (!xlsx_test::haveUnzip()) GTEST_SKIP() << "no unzip to read the workbook";
    sweep(
        "assets.xlsx", workbookCells, [&] { form.SpSaveExcel->click(); }, "保存失败：");
}

}  // namespace
