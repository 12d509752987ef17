/*
 * Runs the restore program: one self-deleting restore window, centred by placer before it first
 * shows.
 */
#include "restore/restore_window.h"

#include "runtime/app.h"

int main(int argc, char **argv)
{
    return rt::app::run(argc, argv, QStringLiteral("zembrestore"), [] {
        auto *fenetre = new restore::FenetreRestauration;
        fenetre->setAttribute(Qt::WA_DeleteOnClose);
        fenetre->placer();
        fenetre->show();
    });
}
