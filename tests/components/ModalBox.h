#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

// Hands the next modal box to `act` once it is up, from within its own event loop. `act` is
// expected to close it; if the box is still open afterwards it is rejected, so that no test
// hangs, and `closed` tells whether `act` closed it.
struct ModalBox {
    bool seen = false;
    bool closed = false;

    void Expect(std::function<void(QDialog&)> act) {
        QTimer::singleShot(0, [this, act = std::move(act)] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (box == nullptr) return;
            seen = true;
            act(*box);
            closed = !box->isVisible();
            if (!closed) box->reject();
        });
    }
};
