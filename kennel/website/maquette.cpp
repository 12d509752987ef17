#include "kennel/website/maquette.h"

#include "runtime/paths.h"

#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace kennel::site {

QString assurerMaquette()
{
    const QString cible = rt::paths::resolve(QStringLiteral("Maquette_SiteWeb"));
    const QString source = rt::paths::resolve(QStringLiteral("Ressources\\Maquette_SiteWeb"));
    if (cible.isEmpty() || QFileInfo::exists(cible) || source.isEmpty() || !QFileInfo(source).isDir())
        return {};
    std::error_code e;
    std::filesystem::copy(source.toStdString(), cible.toStdString(), std::filesystem::copy_options::recursive, e);
    if (e)
        return QStringLiteral("La copie du modèle de site vers %1 a échoué : %2")
            .arg(cible, QString::fromLocal8Bit(e.message()));
    return {};
}

} // namespace kennel::site
