#pragma once
// Answers the asset picker that a window is about to open modally.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QString>
#include <QTimer>

#include "bookkeeping/SelectAssetsFrm.h"
#include "core/DateModel.h"
#include "platform/db/Query.h"

// The next picker chooses the asset with that id (cancelled when it offers none).
inline void PickNextAsset(const QString& id) {
    QTimer::singleShot(0, [id] {
        auto* dlg = qobject_cast<TSelectAssetsForm*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        db::Query& q = QvModel->ADSelectAssets;
        for (int i = 0; i < q.recordCount(); ++i) {
            q.setRecNo(i);
            if (q.fieldByName("assets_id").asString() == id) {
                dlg->SpOkClick();
                return;
            }
        }
        dlg->reject();
    });
}

// Chooses the asset with that id through the window's picker button; the
// window is made active again, as the closing of the modal picker leaves it
// offscreen.
inline void PickAsset(QWidget& window, QAbstractButton* select, const QString& id) {
    PickNextAsset(id);
    select->click();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
}
