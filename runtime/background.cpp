#include "runtime/background.h"

#include "runtime/context.h"

#include <QCloseEvent>
#include <algorithm>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

namespace rt {

void StopRequest::request()
{
    requested_.store(true);
    std::lock_guard lock(mutex_);
    if (wake_)
        wake_();
}

void StopRequest::setWake(std::function<void()> wake)
{
    std::lock_guard lock(mutex_);
    wake_ = std::move(wake);
}

WorkerWindow::WorkerWindow(const Context &context, const QString &title, const QString &text, Work work)
    : QWidget(nullptr, Qt::Dialog), context_(context), work_(std::move(work))
{
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    label_ = new QLabel(text);
    layout->addWidget(label_);
    auto *buttons = new QDialogButtonBox;
    cancel_ = buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(cancel_, &QPushButton::clicked, this, [this] { requestStop(); });
    // The program goes on meanwhile: only this window shows that it waits.
    setCursor(Qt::BusyCursor);
    // Wide enough for its title beside the title bar's buttons.
    setMinimumWidth(std::max(sizeHint().width(), fontMetrics().horizontalAdvance(title) * 3 / 2 + 150));
}

WorkerWindow::~WorkerWindow()
{
    if (thread_ && !thread_->isFinished()) {
        stop_->request();
        thread_->wait();
    }
}

QString WorkerWindow::text() const { return label_->text(); }

void WorkerWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (thread_)
        return;
    thread_ = QThread::create([work = work_, stop = stop_] { work(stop); });
    thread_->setParent(this);
    connect(thread_, &QThread::finished, this, [this] {
        ended_ = true;
        close();
    });
    thread_->start();
}

void WorkerWindow::closeEvent(QCloseEvent *event)
{
    if (ended_) {
        event->accept();
        return;
    }
    // The window stays until the work has really returned: what it did is
    // then known, and nothing runs on once the procedure goes on. Windows
    // closed all at once (the side bar opening another list) leave it be.
    event->ignore();
    if (!context_.closingDown())
        requestStop();
}

void WorkerWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        requestStop();
        return;
    }
    QWidget::keyPressEvent(event);
}

void WorkerWindow::requestStop()
{
    if (ended_ || stop_->requested())
        return;
    stop_->request();
    label_->setText(QStringLiteral("Interruption en cours…"));
    cancel_->setEnabled(false);
}

} // namespace rt
