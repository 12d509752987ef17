// The automatic backup set of a start on a 100 MB data folder, against a
// plain `cp` of the same files. The set copies each container in one
// consistent state (its read lock held during the copy); the figure to
// watch is the ratio to cp (goal: under 1.5). SQLite's page-by-page online
// backup of the same files is shown for comparison.
#include "kennel/frame/backup_sets.h"

#include "runtime/paths.h"
#include "runtime/storage/backup.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <vector>

namespace {

// A container of `megabytes` MB of records, made through SQLite directly
// (the content does not matter to a whole-file copy).
void makeContainer(const QString &path, int megabytes)
{
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=DELETE; BEGIN;"
                 "CREATE TABLE zk_tables(name TEXT PRIMARY KEY, layout TEXT, keys TEXT, salt BLOB, owner BLOB);"
                 "CREATE TABLE t(zk_pos INTEGER PRIMARY KEY, c0 INTEGER, c1 TEXT, m0 BLOB);"
                 "CREATE INDEX t_k ON t(c1);",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t(c0, c1, m0) VALUES (?1, hex(randomblob(16)), randomblob(900))", -1, &s,
                       nullptr);
    const int rows = megabytes * 1000;
    for (int i = 0; i < rows; ++i) {
        sqlite3_bind_int(s, 1, i);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Median of five runs, in milliseconds.
double median(const std::function<void()> &run)
{
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer clock;
        clock.start();
        run();
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    rt::paths::setProgramFolder(dir.path());
    rt::paths::ensureDataFolders();
    const std::pair<const char *, int> containers[] = {
        {"Reprod.tps", 35}, {"Chiots.tps", 20}, {"Sante.tps", 15},      {"Tiers.tps", 10},
        {"Expos.tps", 5},   {"LivreES.tps", 5}, {"Reprod_Prop.tps", 5}, {"Travail.tps", 3},
        {"FichiersLibres.tps", 1}, {"Facturation.tps", 1}};
    QStringList files;
    qint64 bytes = 0;
    for (const auto &[name, mb] : containers) {
        const QString p = dir.filePath(QStringLiteral("Fichiers/") + name);
        makeContainer(p, mb);
        files << p;
        bytes += QFileInfo(p).size();
    }
    std::printf("data_folder_mb %.1f\n", double(bytes) / 1e6);

    const QString cpTarget = dir.filePath("cp");
    QDir().mkpath(cpTarget);
    const double cp = median([&] {
        QProcess::execute(QStringLiteral("cp"), QStringList{"-f"} << files << cpTarget);
    });
    const double set = median([] { kennel::faireJeuAutomatique(20); });
    const QString apiTarget = dir.filePath("api");
    QDir().mkpath(apiTarget);
    const double api = median([&] {
        for (const QString &f : files)
            rt::db::copyWithBackupApi(f, apiTarget + '/' + QFileInfo(f).fileName());
    });
    std::printf("cp_ms %.1f\n", cp);
    std::printf("automatic_set_ms %.1f\n", set);
    std::printf("online_backup_api_ms %.1f\n", api);
    std::printf("online_backup_api_vs_cp_ratio %.2f\n", api / cp);
    std::printf("backup_vs_cp_ratio %.2f\n", set / cp);
    return 0;
}
