#pragma once
// Answers the next modal dialog a command opens while the test waits in the command's exec().
// The dialog is looked for on every turn of the event loop until one is up, so a command that
// first does some work is still caught; whatever the action does (a failed QVERIFY returns from
// it early), a dialog it leaves open is rejected, so the command returns and the test reports its
// failure instead of hanging until the test runner's timeout.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace ModalDriver {

namespace Detail {
struct TPending
{
    std::function<void(QWidget *)> action;
    QElapsedTimer clock;
    int timeoutMs;
};

inline void poll(const std::shared_ptr<TPending> &pending)
{
    QWidget *w = QApplication::activeModalWidget();
    if (!w) {
        if (pending->clock.elapsed() < pending->timeoutMs)
            QTimer::singleShot(10, qApp, [pending] { poll(pending); });
        else
            qWarning("OnNextModal: no modal dialog appeared within %d ms", pending->timeoutMs);
        return;
    }
    QPointer<QWidget> dialog(w);
    pending->action(w);
    if (dialog && dialog->isVisible()) {
        if (auto *d = qobject_cast<QDialog *>(dialog.data()))
            d->reject();
        else
            dialog->close();
    }
}
} // namespace Detail

// Runs the action on the next modal widget that shows within timeoutMs.
inline void OnNextModal(std::function<void(QWidget *)> action, int timeoutMs = 5000)
{
    auto pending = std::make_shared<Detail::TPending>();
    pending->action = std::move(action);
    pending->timeoutMs = timeoutMs;
    pending->clock.start();
    QTimer::singleShot(0, qApp, [pending] { Detail::poll(pending); });
}

} // namespace ModalDriver
