/*
 * Builds the two report dialogs: the print preview, which renders one page of a Document at a time
 * into a label inside a scroll area, and the radio-button chooser of output targets. Every
 * navigation button, key and zoom step of the preview goes through showPage or setZoom, which
 * clamp the new value and then call refresh, the only method that draws. The preview holds the
 * document by reference, so the document must outlive the dialog. Accept means print and reject
 * means close; the caller reads the picked target afterwards through chosenTarget or chosen.
 */
#include "runtime/report/preview.h"

#include "runtime/window.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace rt::report {

PreviewDialog::PreviewDialog(const Document &doc, const std::vector<Target> &targets, Target current,
                             QWidget *parent)
    : QDialog(parent), doc_(doc), targets_(targets), current_(current)
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(QStringLiteral("Aperçu avant impression"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);

    auto *bar = new QHBoxLayout;
    auto button = [this, bar](const QString &text, const QString &name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        // With autoDefault off, a button that takes focus does not become the dialog's default for
        // the Enter key.
        b->setAutoDefault(false);
        bar->addWidget(b);
        return b;
    };
    print_ = button(QStringLiteral("Imprimer"), QStringLiteral("print"));
    // Without targets no combo box is made and targetBox_ stays null, so chosenTarget falls back
    // to current_.
    if (!targets_.empty()) {
        targetBox_ = new QComboBox(this);
        targetBox_->setObjectName(QStringLiteral("target"));
        for (Target t : targets_) {
            // The item data holds the enum as an int, which chosenTarget converts back.
            targetBox_->addItem(targetName(t), int(t));
            // When current is not among the targets, the combo stays on the first item it was
            // given, and chosenTarget returns that target.
            if (t == current_)
                targetBox_->setCurrentIndex(targetBox_->count() - 1);
        }
        bar->addWidget(targetBox_);
    }
    bar->addSpacing(16);
    QPushButton *first = button(QStringLiteral("|<"), QStringLiteral("first"));
    QPushButton *prior = button(QStringLiteral("<"), QStringLiteral("prior"));
    pageLabel_ = new QLabel(this);
    bar->addWidget(pageLabel_);
    QPushButton *next = button(QStringLiteral(">"), QStringLiteral("next"));
    QPushButton *last = button(QStringLiteral(">|"), QStringLiteral("last"));
    bar->addSpacing(16);
    QPushButton *zoomOut = button(QStringLiteral("-"), QStringLiteral("zoomOut"));
    QPushButton *zoom100 = button(QStringLiteral("100 %"), QStringLiteral("zoom100"));
    QPushButton *zoomIn = button(QStringLiteral("+"), QStringLiteral("zoomIn"));
    bar->addStretch(1);
    close_ = button(QStringLiteral("Fermer"), QStringLiteral("close"));

    view_ = new QLabel(this);
    view_->setAlignment(Qt::AlignCenter);
    scroll_ = new QScrollArea(this);
    scroll_->setWidget(view_);
    scroll_->setWidgetResizable(true);
    scroll_->setAlignment(Qt::AlignCenter);
    scroll_->setBackgroundRole(QPalette::Dark);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(scroll_, 1);

    connect(print_, &QPushButton::clicked, this, &QDialog::accept);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    connect(first, &QPushButton::clicked, this, [this] { showPage(0); });
    // Out-of-range pages are left to showPage's clamp: "<" on page 0 asks for page -1 and stays on
    // page 0.
    connect(prior, &QPushButton::clicked, this, [this] { showPage(page_ - 1); });
    connect(next, &QPushButton::clicked, this, [this] { showPage(page_ + 1); });
    // On a document with no pages this asks for page -1, which the clamp turns into 0.
    connect(last, &QPushButton::clicked, this, [this] { showPage(doc_.pageCount() - 1); });
    // Steps of 25 points, clamped by setZoom: from 100, four presses of "-" reach 25, and any
    // further press stays at 25.
    connect(zoomOut, &QPushButton::clicked, this, [this] { setZoom(zoom_ - 25); });
    connect(zoomIn, &QPushButton::clicked, this, [this] { setZoom(zoom_ + 25); });
    connect(zoom100, &QPushButton::clicked, this, [this] { setZoom(100); });

    setWindowState(windowState() | Qt::WindowMaximized);
    // Draws the first page before the dialog is shown, so the label has a pixmap from the start.
    refresh();
}

Target PreviewDialog::chosenTarget() const
{
    if (targetBox_)
        return Target(targetBox_->currentData().toInt());
    return current_;
}

void PreviewDialog::showPage(int index)
{
    // The upper bound is never below 0: with 5 pages, index 7 becomes 4, and with 0 pages page_
    // stays 0.
    page_ = std::clamp(index, 0, std::max(0, doc_.pageCount() - 1));
    refresh();
}

void PreviewDialog::setZoom(int percent)
{
    // The zoom stays between 25 % and 400 %; a request of 425 becomes 400.
    zoom_ = std::clamp(percent, 25, 400);
    refresh();
}

void PreviewDialog::refresh()
{
    pageLabel_->setText(QStringLiteral("Page %1 / %2").arg(page_ + 1).arg(doc_.pageCount()));
    // 100 % is the paper's real size on the screen.
    const QScreen *screen = this->screen();
    // The rendering resolution scales with the zoom: at 96 logical dpi and 150 %, 96 × 150 / 100 =
    // 144 dpi; without a screen, 96 is assumed.
    const double dpi = (screen ? screen->logicalDotsPerInch() : 96.0) * zoom_ / 100.0;
    // The page is rendered in device pixels (at ratio 2, 144 dpi becomes 288) and then tagged with
    // that ratio. The label shows it at its logical size, sharp on high-density screens.
    const qreal ratio = devicePixelRatioF();
    QImage img = renderPage(doc_, page_, dpi * ratio);
    img.setDevicePixelRatio(ratio);
    view_->setPixmap(QPixmap::fromImage(img));
}

void PreviewDialog::keyPressEvent(QKeyEvent *e)
{
    // PageDown and PageUp step one page, and Ctrl+Home and Ctrl+End jump to the ends. Every other
    // key, plain Home and End and Escape included, goes to QDialog, where Escape rejects.
    switch (e->key()) {
    case Qt::Key_PageDown:
        showPage(page_ + 1);
        return;
    case Qt::Key_PageUp:
        showPage(page_ - 1);
        return;
    case Qt::Key_Home:
        if (e->modifiers() & Qt::ControlModifier) {
            showPage(0);
            return;
        }
        break;
    case Qt::Key_End:
        if (e->modifiers() & Qt::ControlModifier) {
            showPage(doc_.pageCount() - 1);
            return;
        }
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(e);
}

TargetChooser::TargetChooser(const std::vector<Target> &offered, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ReportTarget"));
    setWindowTitle(QStringLiteral("Choix de la sortie"));
    auto *layout = new QVBoxLayout(this);
    for (Target t : offered) {
        auto *b = new QRadioButton(targetName(t), this);
        // Only the first button is checked, since buttons_ is still empty on the first pass. Radio
        // buttons sharing a parent are exclusive, so one choice stays checked.
        b->setChecked(buttons_.empty());
        layout->addWidget(b);
        buttons_.emplace_back(t, b);
    }
    auto *box = new QDialogButtonBox(this);
    box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("ok"));
    box->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("cancel"));
    layout->addWidget(box);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Wide enough for the window manager to show the whole caption.
    setMinimumWidth(rt::win::captionWidth(windowTitle()));
}

// Returns the first checked button's target, or nullopt when no button is checked, as with an
// empty offered list.
std::optional<Target> TargetChooser::chosen() const
{
    for (const auto &[t, b] : buttons_)
        if (b->isChecked())
            return t;
    return std::nullopt;
}

// Returns the first button made for t, or nullptr when t was not offered.
QRadioButton *TargetChooser::button(Target t) const
{
    for (const auto &[target, b] : buttons_)
        if (target == t)
            return b;
    return nullptr;
}

} // namespace rt::report
