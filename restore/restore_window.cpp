#include "restore/restore_window.h"

#include "common/backup/data_archive.h"
#include "common/backup/handover.h"
#include "common/tables/communes_livrees.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"

#include "runtime/icons.h"
#include "runtime/instance.h"
#include "runtime/msgbox.h"
#include "runtime/storage/tableset.h"
#include "runtime/window.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace restore {

namespace {
const QString kTitre = QStringLiteral("Restauration des données");
}

FenetreRestauration::FenetreRestauration(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(kTitre);
    setWindowIcon(rt::icons::icon(QStringLiteral("Images\\zembicon.ico")));
    auto *texte = new QLabel(QStringLiteral("Choisissez l'archive de sauvegarde à restaurer :"), this);
    chemin_ = new QLineEdit(this);
    chemin_->setObjectName(QStringLiteral("archive"));
    // Filled by "Choisir..." only: read-only, and shown so (the window's
    // ground, never the focus colour of a field that takes typing).
    chemin_->setReadOnly(true);
    chemin_->setFocusPolicy(Qt::NoFocus);
    QPalette lectureSeule = chemin_->palette();
    lectureSeule.setColor(QPalette::Base, lectureSeule.color(QPalette::Window));
    chemin_->setPalette(lectureSeule);
    chemin_->setMinimumWidth(380);
    choisir_ = new QPushButton(QStringLiteral("Choisir..."), this);
    choisir_->setObjectName(QStringLiteral("choisir"));
    auto *avertissement = new QLabel(
        QStringLiteral("ATTENTION, les données actuelles seront remplacées par celles de l'archive !"), this);
    restaurer_ = new QPushButton(QStringLiteral("Restaurer"), this);
    restaurer_->setObjectName(QStringLiteral("restaurer"));
    fermer_ = new QPushButton(QStringLiteral("Fermer"), this);
    fermer_->setObjectName(QStringLiteral("fermer"));

    auto *ligne = new QHBoxLayout;
    ligne->addWidget(chemin_, 1);
    ligne->addWidget(choisir_);
    auto *boutons = new QHBoxLayout;
    boutons->addStretch(1);
    boutons->addWidget(restaurer_);
    boutons->addWidget(fermer_);
    auto *page = new QVBoxLayout(this);
    page->addWidget(texte);
    page->addLayout(ligne);
    page->addWidget(avertissement);
    page->addLayout(boutons);

    connect(choisir_, &QPushButton::clicked, this, &FenetreRestauration::choisirArchive);
    connect(restaurer_, &QPushButton::clicked, this, &FenetreRestauration::restaurer);
    connect(fermer_, &QPushButton::clicked, this, &QWidget::close);
    rt::win::applyCommonBehaviour(this);
    actualiser();
}

void FenetreRestauration::placer()
{
    // The breeding program that handed over waits behind its whole-screen
    // frame: the window opens in the middle of the screen, over it, not in
    // a corner over its menus.
    if (!isWindow() || isVisible())
        return;
    resize(sizeHint().expandedTo(minimumSizeHint()));
    QRect cadre(QPoint(), size().grownBy(rt::win::frameMargins(this)));
    const QRect zone = rt::win::availableArea(cadre);
    cadre.moveCenter(zone.center());
    rt::win::moveFrameTo(this, rt::win::fitIn(cadre, zone).topLeft());
}

QString FenetreRestauration::archive() const { return chemin_->text().trimmed(); }

void FenetreRestauration::setArchive(const QString &path)
{
    chemin_->setText(path);
    actualiser();
}

void FenetreRestauration::actualiser() { restaurer_->setEnabled(!archive().isEmpty()); }

void FenetreRestauration::choisirArchive()
{
    const QString choisi = QFileDialog::getOpenFileName(this, QStringLiteral("Choisissez l'archive à restaurer"),
                                                        archive(), QStringLiteral("ZIP (*.zip)"));
    if (!choisi.isEmpty())
        setArchive(choisi);
}

void FenetreRestauration::restaurer()
{
    const QString fichier = archive();
    if (fichier.isEmpty())
        return;
    // Nobody may use the data while it is replaced: the invoicing program
    // must be closed, and is kept from starting until the end.
    rt::instance::UniqueLock facturation(common::kVerrouFacturation);
    if (!facturation.acquire()) {
        rt::msg::show(kTitre, QStringLiteral("Le programme de facturation est ouvert.||"
                                             "Fermez-le avant de restaurer les données."));
        return;
    }
    // The breeding program may run only when it handed over to us: it then
    // set the marker, closed its tables and waits for our end.
    rt::instance::UniqueLock elevage(common::kVerrouElevage);
    bool passation = false;
    if (!elevage.acquire()) {
        rt::db::TableSet tables;
        if (common::lireMarqueOuverture(tables[common::PROPRIETAIRES()]) != common::FLAG_OUVERTURE_POSE) {
            rt::msg::show(kTitre, QStringLiteral("Le programme d'élevage est ouvert.||Fermez-le, ou lancez la "
                                                 "restauration depuis son menu Utilitaires."));
            return;
        }
        passation = true;
    }

    common::ArchiveDonnees contenu;
    {
        rt::win::BusyCursor attente;
        contenu = common::verifierArchiveDonnees(fichier);
    }
    if (!contenu.valide()) {
        rt::msg::show(kTitre, contenu.erreur + QStringLiteral("||Aucune donnée n'a été modifiée."), rt::msg::Icon::Hand);
        return;
    }
    if (rt::msg::show(QStringLiteral("Attention!"),
                      QStringLiteral("Les données actuelles vont être remplacées par celles de l'archive|%1||"
                                     "Voulez-vous continuer?")
                          .arg(fichier),
                      rt::msg::Icon::Exclamation, rt::msg::Yes | rt::msg::No, rt::msg::No) != rt::msg::Yes)
        return;

    QString erreur;
    bool ok;
    {
        rt::win::BusyCursor attente;
        ok = common::restaurerArchiveDonnees(fichier, &erreur);
    }
    if (!ok) {
        rt::msg::show(kTitre, erreur, rt::msg::Icon::Hand);
        return;
    }
    restaure_ = true;
    // A backup made before the towns of France came with the programs (or
    // with an older list) gets them now.
    common::livrerCommunes();
    // The restored settings carry the marker of their own day: the breeding
    // program that handed over must find it set at its next start.
    if (passation) {
        rt::db::TableSet tables;
        if (auto e = common::ecrireMarqueOuverture(tables[common::PROPRIETAIRES()], common::FLAG_OUVERTURE_POSE))
            rt::msg::show(kTitre, e->erreur.text + QStringLiteral(" - ") + e->etape + QStringLiteral(" ") + e->fichier);
    }
    rt::msg::show(kTitre, QStringLiteral("Restauration terminée."), rt::msg::Icon::Information);
    close();
}

} // namespace restore
