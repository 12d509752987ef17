// Affiche_Tableau_ID_SZ: the correspondence table the stud-book import
// fills (book and number against the local id), read-only, on the list
// engine's picker with four named tabs.
#include "common/form/form_services.h"
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "runtime/list/picker.h"
#include "runtime/storage/tableset.h"

#include <QPushButton>

namespace kennel::winsis {

using namespace rt::list;

namespace {

// Builds one read-only column over field champ of the row's first record: only the display role
// yields a value, other roles an empty QVariant. A numeric column shows the integer as decimal
// text, right-aligned, and sizes itself on a run of '0' (chars 7 gives "0000000"). A text column
// shows the text left-aligned and sizes on 'n'. Its label is the given one under the "TIZ:"
// prefix.
ListColumn colonne(const char *caption, const char *champ, const char *label, int chars, bool nombre)
{
    const QString name = QString::fromUtf8(champ);
    return ListColumn{QString::fromUtf8(caption),
                      [name, nombre](const Row &r, int role) -> QVariant {
                          if (role != Qt::DisplayRole)
                              return {};
                          return nombre ? QVariant(QString::number(r.records[0].integer(name)))
                                        : QVariant(r.records[0].text(name));
                      },
                      QString(chars, nombre ? u'0' : u'n'), QStringLiteral("TIZ:") + QString::fromUtf8(label),
                      field(common::TABLEAU_ID_SZ(), name),
                      nombre ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter};
}

const PickerDesc &descTableauIdSz()
{
    // The descriptor is built once, by the lambda, into a function-local static, so every call
    // returns the same object.
    static const PickerDesc s = [] {
        const auto &d = common::TABLEAU_ID_SZ();
        PickerDesc s;
        s.procedure = QStringLiteral("Affiche_Tableau_ID_SZ");
        s.iniFile = common::kKennelIni;
        s.title = QStringLiteral("Tableau de correspondances ID-SZ");
        s.table = &d;
        s.readErrorName = QStringLiteral("Tableau_ID_SZ");
        s.name = field(d, "NOM");
        s.nameLength = 80;
        s.listTip = QStringLiteral("Parcours enregistrements");
        s.columns = {colonne("ID", "ID", "ID", 7, true), colonne("Livre", "LIVRE", "Livre", 10, false),
                     colonne("SZ", "SZ", "SZ", 8, true), colonne("Nom", "NOM", "Nom", 40, false)};
        s.cancelCompletesUnlessSelecting = true;
        s.showCount = true;
        // Wraps namedTab for C strings. The last argument is 0 on the numeric tabs and the field's
        // length on the text tabs (10 for LIVRE, 80 for NOM, as nameLength).
        auto onglet = [&d](const char *caption, const char *key, SearchKind locator, const char *champ,
                           StopsKind stops, int longueur) {
            return namedTab(d, QString::fromUtf8(caption), QString::fromUtf8(key), locator, QString::fromUtf8(champ),
                            stops, longueur);
        };
        s.tabs = {onglet("ID", "KEY_ID", SearchKind::Number, "ID", StopsKind::Number, 0),
                  onglet("Livre", "KEY_LIVRE", SearchKind::Text, "LIVRE", StopsKind::Text, 10),
                  onglet("N° Registre", "KEY_SZ", SearchKind::Number, "SZ", StopsKind::Number, 0),
                  onglet("Nom", "KEY_NOM", SearchKind::Text, "NOM", StopsKind::Text, 80)};
        return s;
    }();
    return s;
}

} // namespace

rt::Task<> Affiche_Tableau_ID_SZ(rt::Context &ctx)
{
    PickerCall call;
    call.request = ctx.GLOBALREQUEST;
    // The table is only browsed here: no adding, and the cancel button is relabelled "Fermer"
    // below.
    call.allowAdd = false;
    Picker fenetre(ctx, descTableauIdSz(), std::move(call), common::form::services());
    fenetre.cancelButton()->setText(QStringLiteral("Fermer"));
    // Runs the picker and returns once it closes.
    co_await fenetre.exec();
}
ZK_PROCEDURE(Affiche_Tableau_ID_SZ);

} // namespace kennel::winsis
