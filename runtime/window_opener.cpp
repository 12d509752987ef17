/*
 * Keeps, for each context, the window its first window opens over. openOver replaces a named child
 * object of the context that holds a guarded pointer to the opener's top-level window, and
 * openerOf reads that pointer back by the same name.
 */
#include "runtime/window_opener.h"

#include "runtime/context.h"

#include <QPointer>

namespace rt::win {

namespace {
const char *const kName = "zkOpener";

// Kept as a child of the context: it goes with it.
class Opener : public QObject {
public:
    Opener(QObject *context, QWidget *window) : QObject(context), window(window)
    {
        setObjectName(QString::fromLatin1(kName));
    }
    QPointer<QWidget> window;
};

Opener *find(const rt::Context &context)
{
    return static_cast<Opener *>(context.findChild<QObject *>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly));
}
} // namespace

void openOver(rt::Contexts &contexts, int number, QWidget *opener)
{
    rt::Context *context = number > 0 ? contexts.find(number) : nullptr;
    if (!context || !opener)
        return;
    // Deleting the old holder first keeps at most one per context, so the lookup by name in find
    // is unambiguous.
    delete find(*context);
    new Opener(context, opener->window());
}

QWidget *openerOf(const rt::Context &context)
{
    const Opener *o = find(context);
    return o ? o->window.data() : nullptr;
}

} // namespace rt::win
