/*
 * A dialog for one entry line shows the line's id and dates, the stored document (a thumbnail, or
 * an icon for a PDF) and its stored name. Choosing a file only records it in `choisi_` and
 * proposes a name; the copy is made on OK by `enregistrerDocument`, and the dialog stays open if
 * that fails. `Enregistre_Duplicata` finds the current line through the alias table and runs the
 * dialog with its saved placement. After an accepted store it reads the line again and writes the
 * new name into COPIE, reporting a closed-year trigger refusal under the bookkeeping's own title.
 */
#include "invoicing/entries/fenetre_duplicata.h"

#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "common/zoom_window.h"
#include "invoicing/bookkeeping/ecritures.h"
#include "invoicing/entries/duplicata.h"
#include "runtime/date.h"
#include "runtime/desktop.h"
#include "runtime/files.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "runtime/storage/table.h"
#include "runtime/storage/tableset.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

namespace invoicing::saisie {

namespace {

QString s(const char *t) { return QString::fromUtf8(t); }

// Decided by the name's ending only, after trimming, in any case.
bool estPdf(const QString &nom) { return nom.trimmed().endsWith(s(".PDF"), Qt::CaseInsensitive); }

// Day 0 gives a blank label; any other day is shown as dd/MM/yyyy.
QString date(qint64 jour) { return jour ? rt::date::toQDate(qint32(jour)).toString(s("dd/MM/yyyy")) : QString(); }

} // namespace

FenetreDuplicata::FenetreDuplicata(const rt::db::Record &ligne, const QString &dossier, QWidget *parent)
    : QDialog(parent), ligne_(ligne), dossier_(dossier)
{
    setObjectName(s("Enregistre_Duplicata"));
    setWindowTitle(s("Duplicata de factures"));
    auto *main = new QVBoxLayout(this);
    auto *tete = new QGridLayout;
    // Each value label takes the name of the field it shows.
    const auto valeur = [this](const QString &texte, const char *nom) {
        auto *l = new QLabel(texte, this);
        l->setObjectName(QString::fromLatin1(nom));
        return l;
    };
    tete->addWidget(new QLabel(s("Ecriture N°:"), this), 0, 0);
    tete->addWidget(valeur(QString::number(ligne.integer(s("ID"))), "ID"), 0, 1);
    tete->addWidget(new QLabel(s("Créée le :"), this), 0, 2);
    tete->addWidget(valeur(date(ligne.integer(s("DATECREATION"))), "DATECREATION"), 0, 3);
    tete->addWidget(new QLabel(s("Modifiée le :"), this), 0, 4);
    tete->addWidget(valeur(date(ligne.integer(s("DATEMODIFICATION"))), "DATEMODIFICATION"), 0, 5);
    main->addLayout(tete);

    choisir_ = new QPushButton(style()->standardIcon(QStyle::SP_DirOpenIcon), s("Choisissez la copie de facture"), this);
    choisir_->setObjectName(s("CHOISIR"));
    choisir_->setAutoDefault(false);
    main->addWidget(choisir_, 0, Qt::AlignLeft);
    image_ = new QLabel(this);
    image_->setObjectName(s("IMAGE"));
    image_->setAlignment(Qt::AlignCenter);
    image_->setMinimumSize(240, 240);
    image_->setCursor(Qt::PointingHandCursor);
    image_->setToolTip(s("Cliquez pour voir le document."));
    // With this filter, a click on the picture opens the document (see `eventFilter`).
    image_->installEventFilter(this);
    main->addWidget(image_, 1);
    nom_ = new QLineEdit(this);
    nom_->setObjectName(s("COPIE"));
    nom_->setReadOnly(true);
    // Trailing blanks of the stored name are removed before it is used as a file name.
    nom_->setText(rt::db::trimRight(ligne.text(s("COPIE"))));
    main->addWidget(nom_);

    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    ok_ = new QPushButton(s("OK"), this);
    ok_->setToolTip(s("Accept data and close the window"));
    annuler_ = new QPushButton(s("Annuler"), this);
    annuler_->setToolTip(s("Abandonner la mise à jour."));
    auto *aide = new QPushButton(s("&Help"), this);
    aide->setEnabled(false);
    for (QPushButton *b : {ok_, annuler_, aide}) {
        b->setAutoDefault(false);
        boutons->addWidget(b);
    }
    main->addLayout(boutons);

    connect(choisir_, &QPushButton::clicked, this, &FenetreDuplicata::choisir);
    connect(ok_, &QPushButton::clicked, this, &FenetreDuplicata::valider);
    connect(annuler_, &QPushButton::clicked, this, &QDialog::reject);
    const QString stocke = nom_->text();
    // A blank stored name hides the picture area.
    montrer(stocke.isEmpty() ? QString() : QDir(dossier_).filePath(stocke));
}

void FenetreDuplicata::montrer(const QString &fichier)
{
    image_->setVisible(!fichier.isEmpty());
    if (fichier.isEmpty())
        return;
    if (estPdf(fichier)) {
        image_->setPixmap(style()->standardIcon(QStyle::SP_FileIcon).pixmap(96, 96));
        image_->setToolTip(s("Document PDF : cliquez pour l'ouvrir."));
        return;
    }
    QImageReader lecteur(fichier);
    // Applies the orientation stored in the picture's metadata before the thumbnail is made.
    lecteur.setAutoTransform(true);
    const QImage img = lecteur.read();
    if (img.isNull()) {
        image_->setText(s("Image illisible"));
        return;
    }
    // The thumbnail fits in 320×320 and keeps its proportions.
    image_->setPixmap(QPixmap::fromImage(img.scaled(QSize(320, 320), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void FenetreDuplicata::choisir()
{
    // The first choice starts in the documents folder, and later ones start at the last chosen
    // file.
    const QString depart = choisi_.isEmpty() ? dossier_ + u'/' : choisi_;
    const QString f = rt::files::chooseOpen(
        this, s("Choisissez le duplicata de facture."), depart,
        s("Fichiers PDF (*.pdf *.PDF);;Fichiers JPG (*.jpg *.JPG);;Fichiers GIF (*.gif *.GIF);;Fichiers BMP (*.bmp *.BMP)"));
    if (f.isEmpty())
        return;
    choisi_ = f;
    // The name the line will hold comes from the file written: a PDF keeps
    // its extension as chosen, a picture becomes a JPEG.
    const QString suffixe = QFileInfo(f).suffix();
    nom_->setText(QString::number(ligne_.integer(s("ID")))
                  + (suffixe.compare(s("pdf"), Qt::CaseInsensitive) == 0 ? u'.' + suffixe : s(".jpg")));
    montrer(f);
}

void FenetreDuplicata::regarder()
{
    // A newly chosen file comes first, then the stored one; with neither, nothing opens.
    const QString fichier = !choisi_.isEmpty() ? choisi_
        : nom_->text().isEmpty()               ? QString()
                                               : QDir(dossier_).filePath(nom_->text());
    if (fichier.isEmpty())
        return;
    if (estPdf(fichier))
        rt::desktop::openUrl(QUrl::fromLocalFile(QFileInfo(fichier).absoluteFilePath()));
    else
        common::Agrandissement(fichier, this);
}

void FenetreDuplicata::valider()
{
    // OK without a new choice accepts with an empty `nomStocke_`, so the caller writes nothing.
    if (choisi_.isEmpty()) {
        accept();
        return;
    }
    const Document d = enregistrerDocument(choisi_, dossier_, ligne_.integer(s("ID")));
    // On failure the message is shown and the dialog stays open for another try.
    if (!d.ok()) {
        rt::msg::show(windowTitle(), d.erreur, rt::msg::Icon::Exclamation);
        return;
    }
    nomStocke_ = d.nom;
    accept();
}

bool FenetreDuplicata::eventFilter(QObject *watched, QEvent *event)
{
    // A click on the picture opens the document, and the event goes no further.
    if (watched == image_ && event->type() == QEvent::MouseButtonRelease) {
        regarder();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

rt::Task<> Enregistre_Duplicata(rt::Context &ctx)
{
    // The globals are reset, and the response is set to Cancelled before anything else runs.
    ctx.GLOBALREQUEST = rt::request::None;
    ctx.VCRREQUEST = rt::vcr::None;
    ctx.GLOBALRESPONSE = rt::response::Cancelled;
    rt::db::TableSet &tables = ctx.local<rt::db::TableSet>();
    // The id is taken from the current record of the lines table in the context's table set; the
    // alias is then used to read that line.
    const qint64 id = tables[common::LIGNESCOMPTABILITE()].record().integer(s("ID"));
    rt::db::Table &alias = tables[common::LIGNECOMPTABILITE_ALIAS()];
    if (!alias.isOpen())
        alias.open();
    alias.record().clear();
    alias.setInteger(s("ID"), id);
    // An id of 0, or a failed keyed read (nonzero result), means there is no line to attach to.
    if (id == 0 || alias.get(s("KEY_ID")) != 0) {
        rt::msg::show(s("Duplicata de factures"), s("Enregistrement non trouvé"), rt::msg::Icon::Exclamation);
        co_return;
    }
    FenetreDuplicata fenetre(alias.record(), rt::paths::resolve(s("Factures")));
    // The placement is restored before the dialog runs and saved after it closes.
    common::INIRESTOREWINDOW(s("Enregistre_Duplicata"), common::kInvoiceIni, &fenetre);
    co_await ctx.run(fenetre);
    common::INISAVEWINDOW(s("Enregistre_Duplicata"), common::kInvoiceIni, &fenetre);
    // Cancel, or OK without a new file, leaves the line unchanged.
    if (fenetre.result() != QDialog::Accepted || fenetre.nomStocke().isEmpty())
        co_return;
    // The line read again: it may have changed since the window opened.
    alias.record().clear();
    alias.setInteger(s("ID"), id);
    // If the line is gone by now, the document already written stays in the folder.
    if (alias.get(s("KEY_ID")) != 0) {
        rt::msg::show(s("Duplicata de factures"), s("Enregistrement non trouvé"), rt::msg::Icon::Exclamation);
        co_return;
    }
    // Only COPIE is changed, on the record just read again.
    alias.setText(s("COPIE"), fenetre.nomStocke());
    if (alias.put() != 0) {
        const QString texte = alias.error().driverText;
        // A trigger refusal for a closed year is shown with its own title and the driver's text.
        // Any other error is shown with the generic title, followed by the notice that the
        // document is not attached.
        if (alias.error().driverCode == rt::db::kRefusedByTrigger && compta::estRefusExerciceClos(texte))
            rt::msg::show(compta::titreExerciceClos(), texte, rt::msg::Icon::Exclamation);
        else
            rt::msg::show(s("Duplicata de factures"), s("%1||Le document n'est pas rattaché à l'écriture.")
                                                          .arg(alias.error().text),
                          rt::msg::Icon::Exclamation);
    }
}
// Registered by name, so the list can call it like its other procedures.
ZK_PROCEDURE(Enregistre_Duplicata);

} // namespace invoicing::saisie
