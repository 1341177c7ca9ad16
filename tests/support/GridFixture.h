#pragma once
// A data grid in a plain window over table t of a temporary database, for the
// grid's own tests.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/QueryModel.h"
#include "platform/ui/DataGrid.h"

// Five rows of t (id, kind, name, amount, day) with the names of rows 1 to 4
// given (row 5's is null): two kinds, a negative amount, days that repeat.
inline QString GridRowsScript(const QString& name1 = QStringLiteral("餐饮"),
                              const QString& name2 = QStringLiteral("工资"),
                              const QString& name3 = QStringLiteral("交通"),
                              const QString& name4 = QStringLiteral("餐饮")) {
    return QStringLiteral(
               "create table t (id integer, kind text, name text, amount real, day text);"
               "insert into t values (1, '支出', '%1', 10.5, '2024-03-01');"
               "insert into t values (2, '收入', '%2', 1000, '2024-03-02');"
               "insert into t values (3, '支出', '%3', 2, '2024-03-02');"
               "insert into t values (4, '支出', '%4', -3, '2024-03-03');"
               "insert into t values (5, '收入', null, 7, '2024-03-03');")
        .arg(name1, name2, name3, name4);
}

class GridFixture : public ::testing::Test {
protected:
    // Makes t from the script and a grid of type G over the select, listed.
    template <class G = TDataGrid>
    G* Build(const QString& script) {
        QString error;
        EXPECT_TRUE(dir.isValid());
        EXPECT_TRUE(conn.create(dir.filePath("g.db"), "k", error)) << error.toStdString();
        EXPECT_TRUE(conn.execScript(script, error)) << error.toStdString();
        query.setConnection(&conn);
        query.setSql("select id, kind, name, amount, day from t order by id");
        model.setQuery(&query);
        G* g = new G;
        grid = g;
        grid->setObjectName("Grid");
        box->addWidget(grid);
        grid->setDataSource(&model);
        reopen();
        return g;
    }

    void reopen() {
        QString error;
        ASSERT_TRUE(query.open(error)) << error.toStdString();
        QApplication::processEvents();
    }

    void show(int width = 700, int height = 300) {
        window.resize(width, height);
        window.show();
        QApplication::processEvents();
    }

    QTemporaryDir dir;
    db::Connection conn;
    db::Query query;
    db::QueryModel model;
    QWidget window;
    QVBoxLayout* box = new QVBoxLayout(&window);
    TDataGrid* grid = nullptr;
};
