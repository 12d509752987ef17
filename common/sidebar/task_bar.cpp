/*
 * Builds a bar from a table of groups and runs their clicks. ajouterGroupes adds each header and
 * task and records three maps: name to id, header id to table index, and task id to its group and
 * action. EXECUTEACTION uses them: a header click starts the group's list and keeps its handle in
 * FILLETHREAD, and task clicks post events to that handle or start reports. The table is kept by
 * reference, so it must outlive the bar.
 */
#include "common/sidebar/task_bar.h"

#include "common/procedures.h"

#include "runtime/context.h"

namespace common {

BarreTaches::BarreTaches(rt::Context &ctx, const std::vector<GroupeDef> &groupes, QWidget *parent)
    : OutlookBar(parent), ctx_(ctx), groupes_(groupes)
{
}

void BarreTaches::ajouterGroupes()
{
    for (int g = 0; g < int(groupes_.size()); ++g) {
        const GroupeDef &def = groupes_[size_t(g)];
        const QString group = QString::fromLatin1(def.name);
        // Alignment 0 puts the icon above the caption; rows are 1 pixel apart and icons are 32
        // pixels.
        const int header = ADDHEADER(QString::fromUtf8(def.title), QString::fromLatin1(def.icon), 0, 1, 32);
        ids_.insert(group, header);
        groupOfHeader_.insert(header, g);
        for (const TacheDef &t : def.tasks) {
            const int task = ADDTASK(header, QString::fromUtf8(t.title), nullptr, false,
                                     QString::fromLatin1(t.icon));
            // Task keys are "GROUP:TASK"; QHash::insert replaces, so a repeated name keeps the
            // later id.
            ids_.insert(group + QLatin1Char(':') + QString::fromLatin1(t.name), task);
            tasks_.insert(task, Tache{g, t.action});
        }
    }
}

void BarreTaches::appliquerTheme(const QString &appName)
{
    SETFONT(QStringLiteral("MS Sans Serif"));
    SETTOOLTIPMODE(2);
    SETAPPNAME(appName);
}

void BarreTaches::EXECUTEACTION(int HEADERID, int TASKID, int MOUSEBTN, int FEQ)
{
    Q_UNUSED(FEQ);
    rt::Contexts &contexts = ctx_.contexts();
    // Only headers from the table act here; FEQ is not used.
    if (HEADERID != 0 && TASKID == 0 && groupOfHeader_.contains(HEADERID)) {
        contexts.closeDown(rt::Contexts::Limit, 3);
        if (MOUSEBTN == 1)
            SETEXPANDED(HEADERID);
        const GroupeDef &def = groupes_[size_t(groupOfHeader_.value(HEADERID))];
        // The new list's handle replaces the old one, so later tasks reach only this list.
        FILLETHREAD = rt::ContextHandle(contexts, startProcedure(contexts, QString::fromLatin1(def.list)));
        return;
    }
    // Ids the table did not create are ignored.
    if (!tasks_.contains(TASKID))
        return;
    const Tache task = tasks_.value(TASKID);
    const GroupeDef &def = groupes_[size_t(task.group)];
    // Collapses every group and repaints.
    const auto replier = [this] {
        SETEXPANDED(0);
        REFRESH();
    };
    switch (task.action) {
    case ActionTache::Ajouter:
        FILLETHREAD.post(rt::event::Add);
        break;
    case ActionTache::Modifier:
        FILLETHREAD.post(rt::event::Change);
        break;
    case ActionTache::Supprimer:
        FILLETHREAD.post(rt::event::Delete);
        break;
    case ActionTache::Visualiser:
        FILLETHREAD.post(rt::event::View);
        break;
    case ActionTache::Fermer:
        FILLETHREAD.post(rt::event::Close);
        replier();
        break;
    case ActionTache::FermerTout:
        contexts.closeDown(rt::Contexts::Limit, 3);
        replier();
        break;
    case ActionTache::Imprimer:
        // A right click on a print task does nothing.
        if (MOUSEBTN == 1)
            startProcedure(contexts, QString::fromLatin1(def.report));
        break;
    case ActionTache::ImprimerIci:
        if (MOUSEBTN == 1)
            ctx_.spawn(callProcedure(ctx_, QString::fromLatin1(def.report)));
        break;
    case ActionTache::Outils:
        contexts.closeDown(rt::Contexts::Limit, 3);
        // The report procedure replaces the list as the one later tasks reach.
        FILLETHREAD = rt::ContextHandle(contexts, startProcedure(contexts, QString::fromLatin1(def.report)));
        replier();
        break;
    }
}

} // namespace common
