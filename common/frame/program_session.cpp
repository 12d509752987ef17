/*
 * Starts a program. demarrerProgramme sets the application icon and the data services, then takes
 * the single-instance lock. Only after that does it start the frame coroutine in a new context.
 * Programme owns the contexts and releases the lock in its destructor.
 */
#include "common/frame/program_session.h"

#include "common/frame/frame_services.h"
#include "common/opening/checkopen.h"

#include "runtime/context.h"
#include "runtime/icons.h"
#include "runtime/instance.h"

#include <QApplication>

namespace common {

Programme::Programme() : contexts_(std::make_unique<rt::Contexts>()) {}

Programme::~Programme()
{
    // The contexts are destroyed first, while the lock is still held; only then is the lock
    // released.
    contexts_.reset();
    rt::instance::endUnique();
}

std::unique_ptr<Programme> demarrerProgramme(const QString &verrou,
                                             const std::function<rt::Task<>(rt::Context &)> &frame)
{
    QApplication::setWindowIcon(rt::icons::icon(QStringLiteral("Images\\zembicon.ico")));
    installDataServices();
    if (!verifierInstanceUnique(verrou))
        return nullptr;
    auto programme = std::make_unique<Programme>();
    const int number = programme->contexts().start(frame, QStringLiteral("Main"));
    if (rt::Context *main = programme->contexts().find(number))
        QObject::connect(main, &rt::Context::ended, main, [] { QCoreApplication::exit(0); });
    return programme;
}

} // namespace common
