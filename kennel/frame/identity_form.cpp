/*
 * Builds the first-start identity dialog from one table of settings-record fields. The constructor
 * makes one length-limited entry per field and stores it under the field name. accept() checks the
 * entries in table order and stops at the first problem. copierDans() writes every trimmed entry
 * into the settings record's buffer. Both read the entries the constructor stored, so they only
 * work on a constructed dialog.
 */
#include "kennel/frame/identity_form.h"

#include "common/form/form_services.h"
#include "common/tables/conventions.h"
#include "runtime/form/bindings.h"
#include "runtime/msgbox.h"
#include "runtime/picture.h"
#include "runtime/storage/table.h"
#include "runtime/window.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kennel {

namespace {
// One row of the identity form: the settings-record field, its French label, and the entry's
// maximum length in characters.
struct Champ {
    const char *field;
    const char *label;
    // Becomes the QLineEdit's maxLength, so "AFFIXE" accepts up to 250 characters and "CP" up to
    // 6.
    int width;
    bool telephone = false; // 10 or 12 digits, as the third parties' form takes them
};
// The identity fields of the settings record with their widths.
const Champ kChamps[] = {
    {"TITRE", "Nom de l'élevage", 45},
    {"AFFIXE", "Affixe de l'élevage", 250},
    {"ADRESSE1", "Adresse", 30},
    {"ADRESSE2", "Complément d'adresse", 30},
    {"CP", "Code postal", 6},
    {"VILLE", "Ville", 25},
    {"TELEPHONE_FIXE", "Téléphone fixe", 14, true},
    {"TELEPHONE_MOBILE", "Téléphone portable", 14, true},
    {"FAX", "Fax", 14, true},
    {"EMAIL", "Adresse e-mail", 250},
    {"SITEWEB", "Site web", 250},
    {"NUM_ELEVEUR", "N° d'éleveur", 25},
    {"NUM_SIRET", "N° SIRET", 30},
    {"NOM_RESPONSABLE", "Nom du responsable", 20},
    {"PRENOM_RESPONSABLE", "Prénom du responsable", 20},
};
} // namespace

// The names come out in kChamps order, which is also the order of the form's rows.
QStringList FicheIdentite::champs()
{
    QStringList names;
    for (const Champ &c : kChamps)
        names << QString::fromLatin1(c.field);
    return names;
}

FicheIdentite::FicheIdentite(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Identité de l'élevage"));
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(QStringLiteral(
        "Bienvenue ! Avant la première utilisation, indiquez l'identité de votre élevage.\n"
        "Elle figure sur vos documents et vos impressions."));
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto *form = new QFormLayout;
    for (const Champ &c : kChamps) {
        auto *edit = new QLineEdit;
        edit->setObjectName(QString::fromLatin1(c.field));
        edit->setMaxLength(c.width);
        // Typed as what it holds: a phone or the SIRET digits, the postcode
        // and the breeder number as codes.
        if (const auto typing = common::form::typingOfField(QString::fromLatin1(c.field)))
            rt::form::applyTyping(edit, *typing);
        form->addRow(QString::fromUtf8(c.label) + QLatin1Char(':'), edit);
        // Each field appears once in kChamps, so fields_ holds exactly one entry per field, keyed
        // by its name.
        fields_.insert(QString::fromLatin1(c.field), edit);
    }
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("Enregistrer"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &FicheIdentite::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &FicheIdentite::reject);
    layout->addWidget(buttons);
    rt::win::applyCommonBehaviour(this, {.focusColour = true, .enterMovesToNext = true});
}

void FicheIdentite::accept()
{
    for (const Champ &c : kChamps) {
        QLineEdit *edit = fields_.value(QString::fromLatin1(c.field));
        const QString label = QString::fromUtf8(c.label);
        QString problem;
        // The checks run in a fixed order: an empty name (TITRE is the only required field), then
        // the entry's own typing refusal, then the phone pattern. An empty phone number skips the
        // pattern check.
        if (QLatin1String(c.field) == QLatin1String("TITRE") && edit->text().trimmed().isEmpty())
            problem = QStringLiteral("Indiquez le nom de l'élevage.");
        else if (const QString why = rt::form::refusalOf(edit); !why.isEmpty())
            problem = QStringLiteral("%1 : %2").arg(label, why);
        else if (c.telephone && !edit->text().trimmed().isEmpty() &&
                 !rt::picture::patternDigits(edit->text(), common::TELEPHONE_MOTIFS()))
            problem = QStringLiteral("« %1 » : %2").arg(label, rt::picture::patternRefusal(common::TELEPHONE_MOTIFS()));
        if (!problem.isEmpty()) {
            rt::msg::show(QStringLiteral("Identité de l'élevage"), problem,
                          rt::msg::Icon::Exclamation);
            // The first failing field keeps the focus and the dialog stays open. Fields after it
            // are checked only on the next try.
            rt::win::rejectInput(edit);
            return;
        }
    }
    QDialog::accept();
}

void FicheIdentite::copierDans(rt::db::Table &proprietaires) const
{
    // fields_ is a QMap, so this walks the fields in key order rather than form order. That is
    // harmless because each field is written on its own. Leading and trailing spaces are dropped.
    for (auto it = fields_.begin(); it != fields_.end(); ++it)
        proprietaires.setText(it.key(), it.value()->text().trimmed());
}

} // namespace kennel
