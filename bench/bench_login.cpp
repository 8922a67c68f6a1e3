// Logging in: checking sa's password on a new installation (the seeded hash, made with the
// program's limits), against checking the same password under the limits older versions seeded
// (256 MiB, three passes). The login should take a fraction of the old time and stay within
// 300 ms on an office machine.
//
//   bench_login [--rounds N]

#include "BenchCommon.h"
#include "Database.h"
#include "Installer.h"
#include "Passwords.h"
#include "dzProj.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <sodium.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--rounds"));
    const int rounds = at >= 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : 5;

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("login.db"));
    Installer::CreateSQLiteDatabase(file);
    QString error;
    if (!TDatabase::Instance().TryConnect(TConfiger::SQLiteConnectionString(file), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    if (sodium_init() < 0)
        return 2;
    char old[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(old, "", 0, 3, size_t(256) << 20) != 0)
        return 2;

    dzProj::TOperator sa;
    sa.Load(QStringLiteral("sa"));
    const int failures = Bench::Report(
        "sa logs in vs the old limits' hash",
        Bench::Compare(
            rounds, [&] { (void)crypto_pwhash_str_verify(old, "", 0); },
            [&] {
                if (!sa.CheckPassword(QString()))
                    std::exit(2);
            }),
        0.5, 300);
    TDatabase::Instance().SetConnected(false);
    return failures;
}
