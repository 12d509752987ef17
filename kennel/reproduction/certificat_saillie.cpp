#include "kennel/reproduction/certificat_saillie.h"

#include "common/messages/standardwarning.h"

namespace kennel::reproduction {

rt::Task<> Impression_Certificat_Saillie(rt::Context &ctx, qint32 idSaillie)
{
    (void)ctx;
    common::STANDARDWARNING(6, QStringLiteral("Impression_Certificat_Saillie(%1)").arg(idSaillie));
    co_return;
}

int lancerCertificatSaillie(rt::Contexts &contexts, qint32 idSaillie)
{
    return contexts.start([idSaillie](rt::Context &c) { return Impression_Certificat_Saillie(c, idSaillie); },
                          QStringLiteral("Impression_Certificat_Saillie"));
}

} // namespace kennel::reproduction
