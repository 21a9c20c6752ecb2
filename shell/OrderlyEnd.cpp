#include "OrderlyEnd.h"

#include "ViewSwitcher.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

OrderlyEnd::OrderlyEnd(std::function<bool()> ready, std::function<void()> finish, QObject *parent)
    : QObject(parent), ready_(std::move(ready)), finish_(std::move(finish))
{
    timer_.setSingleShot(true);
    timer_.setInterval(stepIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &OrderlyEnd::step);
}

void OrderlyEnd::request()
{
    if (requested_)
        return;
    requested_ = true;
    step();
}

namespace {
// Rejected, as Cancel, Escape or No would: nothing a dialog guards is done on the way out.
void closeModal(QWidget *modal)
{
    if (auto *dialog = qobject_cast<QDialog *>(modal))
        dialog->done(QDialog::Rejected);
    else
        modal->close();
}
} // namespace

void OrderlyEnd::step()
{
    if (finished_)
        return;
    // An open popup (a grid's context menu) runs a loop of its own, like a dialog.
    if (QWidget *popup = QApplication::activePopupWidget()) {
        popup->close();
        timer_.start();
        return;
    }
    if (QWidget *modal = QApplication::activeModalWidget()) {
        closeModal(modal);
        timer_.start(); // its handler may open another one before it returns
        return;
    }
    if (ViewSwitcher::modalLoopRunning() || !ready_()) {
        timer_.start();
        return;
    }
    finished_ = true;
    finish_();
}
