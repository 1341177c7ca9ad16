#pragma once
// Shows a window as the active one, the way a user reaches it, so that its
// focus and shortcuts behave as on a screen.

#include <QApplication>
#include <memory>

template <class W>
std::unique_ptr<W> ShowActive() {
    auto w = std::make_unique<W>();
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w.get());
    QApplication::processEvents();
    return w;
}
