// The storage under the methods: where the database is, its schema and version, what the
// database itself refuses, and how the server starts and fails to start.
#include "AppErrors.h"
#include "BackendTest.h"
#include "RunningServer.h"
#include "SampleData.h"
#include "Schema.h"
#include "ServerOptions.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

#include <future>

#include <sys/stat.h>

namespace fai::appserver::test {
namespace {

using namespace sample;

TEST(DatabaseLocation, ReadsSqliteFilesAndPostgresUrls) {
    const DatabaseLocation file =
        DatabaseLocation::Parse(QStringLiteral("sqlite:/var/lib/fai/db.sqlite"));
    EXPECT_EQ(file.kind, DatabaseKind::Sqlite);
    EXPECT_EQ(file.path, QStringLiteral("/var/lib/fai/db.sqlite"));
    EXPECT_EQ(DatabaseLocation::Parse(QStringLiteral("sqlite:relative.sqlite")).path,
              QDir::current().absoluteFilePath(QStringLiteral("relative.sqlite")));

    const DatabaseLocation pg = DatabaseLocation::Parse(
        QStringLiteral("postgresql://fai:segredo@db.example:6543/faturamento?sslmode=require"));
    EXPECT_EQ(pg.kind, DatabaseKind::PostgreSql);
    EXPECT_EQ(pg.host, QStringLiteral("db.example"));
    EXPECT_EQ(pg.port, 6543);
    EXPECT_EQ(pg.user, QStringLiteral("fai"));
    EXPECT_EQ(pg.password, QStringLiteral("segredo"));
    EXPECT_EQ(pg.databaseName, QStringLiteral("faturamento"));
    EXPECT_EQ(pg.connectOptions, QStringLiteral("sslmode=require"));
    EXPECT_EQ(pg.Describe(), QStringLiteral("postgresql://fai@db.example:6543/faturamento"));
    EXPECT_EQ(DatabaseLocation::Parse(QStringLiteral("postgres://h/d")).port, 5432);
}

TEST(DatabaseLocation, RefusesWhatIsNotALocation) {
    struct Case {
        const char* text;
        const char* why;
    };
    const Case cases[] = {
        {"mysql://h/d", "use sqlite:CAMINHO ou postgresql://usuario@servidor:porta/banco"},
        {"sqlite:", "falta o caminho do arquivo"},
        {"postgresql:///d", "falta o servidor"},
        {"postgresql://h", "falta o nome do banco"},
        {"postgresql://h/a/b", "falta o nome do banco"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            DatabaseLocation::Parse(QString::fromLatin1(c.text));
            ADD_FAILURE() << "accepted";
        } catch (const EError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Banco de dados \"%1\" inválido: %2.")
                                       .arg(QLatin1String(c.text), QString::fromUtf8(c.why)));
        }
    }
}

TEST(ServerOptions, TakesDefaultsAndWhatTheAdministratorGives) {
    ServerOptions defaults;
    ASSERT_EQ(defaults.Parse({QStringLiteral("fai-appserver")}), ServerOptions::Action::Run);
    EXPECT_EQ(defaults.Config().listenAddress, QStringLiteral("127.0.0.1:7400"));
    EXPECT_EQ(defaults.Config().database.kind, DatabaseKind::Sqlite);
    EXPECT_TRUE(defaults.Config().database.path.endsWith(QStringLiteral("/fai00400.sqlite")));
    EXPECT_FALSE(defaults.Config().seedDemo);
    EXPECT_GE(defaults.Config().workers, 2);
    EXPECT_EQ(defaults.Config().limits.maxCalls, 128);
    EXPECT_EQ(defaults.Config().limits.callTimeout, std::chrono::seconds(60));
    EXPECT_EQ(defaults.Config().limits.idleTimeout, std::chrono::seconds(600));
    EXPECT_EQ(defaults.Log().path, QString());
    EXPECT_EQ(defaults.Log().maxBytes, 10 * 1024 * 1024);

    ServerOptions given;
    ASSERT_EQ(given.Parse({QStringLiteral("fai-appserver"), QStringLiteral("--listen"),
                           QStringLiteral("0.0.0.0:7500"), QStringLiteral("-d"),
                           QStringLiteral("postgresql://fai@db/fat"), QStringLiteral("--demo"),
                           QStringLiteral("--threads"), QStringLiteral("6"),
                           QStringLiteral("--max-calls"), QStringLiteral("40"),
                           QStringLiteral("--call-timeout"), QStringLiteral("20"),
                           QStringLiteral("--idle-timeout"), QStringLiteral("90"),
                           QStringLiteral("--log"), QStringLiteral("/var/log/fai.log"),
                           QStringLiteral("--log-size"), QStringLiteral("2")}),
              ServerOptions::Action::Run);
    EXPECT_EQ(given.Config().listenAddress, QStringLiteral("0.0.0.0:7500"));
    EXPECT_EQ(given.Config().database.databaseName, QStringLiteral("fat"));
    EXPECT_TRUE(given.Config().seedDemo);
    EXPECT_EQ(given.Config().workers, 6);
    EXPECT_EQ(given.Config().limits.maxCalls, 40);
    EXPECT_EQ(given.Config().limits.callTimeout, std::chrono::seconds(20));
    EXPECT_EQ(given.Config().limits.idleTimeout, std::chrono::seconds(90));
    EXPECT_EQ(given.Log().path, QStringLiteral("/var/log/fai.log"));
    EXPECT_EQ(given.Log().maxBytes, 2 * 1024 * 1024);

    ServerOptions help;
    EXPECT_EQ(help.Parse({QStringLiteral("fai-appserver"), QStringLiteral("--help")}),
              ServerOptions::Action::ShowHelp);
    EXPECT_TRUE(help.HelpText().contains(QStringLiteral("--database")));
}

TEST(ServerOptions, RefusesWrongOptions) {
    const QStringList cases[] = {
        {QStringLiteral("--threads"), QStringLiteral("0")},
        {QStringLiteral("--threads"), QStringLiteral("muitas")},
        {QStringLiteral("--threads"), QStringLiteral("65")},
        {QStringLiteral("--max-calls"), QStringLiteral("0")},
        {QStringLiteral("--call-timeout"), QStringLiteral("3601")},
        {QStringLiteral("--idle-timeout"), QStringLiteral("-1")},
        {QStringLiteral("--log-size"), QStringLiteral("0")},
        {QStringLiteral("--database"), QStringLiteral("oracle:x")},
        {QStringLiteral("--no-such-option")},
        {QStringLiteral("leftover")},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        ServerOptions options;
        try {
            options.Parse(QStringList{QStringLiteral("fai-appserver")} + arguments);
            ADD_FAILURE() << "accepted";
        } catch (const EError& e) {
            EXPECT_FALSE(e.Message().isEmpty());
        }
    }
}

TEST(SqliteStorage, RunsInWalModeWithABusyTimeoutAndForeignKeys) {
    TestDatabase database(Backend::Sqlite);
    SqlSession session(database.Location());
    struct Case {
        const char* pragma;
        QVariant expected;
    };
    const Case cases[] = {
        {"journal_mode", QStringLiteral("wal")}, {"busy_timeout", 10000}, {"foreign_keys", 1}};
    for (const Case& c : cases) {
        SqlRows rows = session.Run(QStringLiteral("PRAGMA %1").arg(QLatin1String(c.pragma)));
        ASSERT_TRUE(rows.Next());
        EXPECT_EQ(rows.Value(0).toString(), c.expected.toString()) << c.pragma;
    }
}

TEST(SqliteStorage, ItsFilesAreReadableByTheirOwnerOnly) {
    const mode_t usual = ::umask(022);
    TestDatabase database(Backend::Sqlite);
    {
        RunningServer server(database.Location());
        TestSeed seed(database.Location());
        sample::Seed(seed);
        ASSERT_GT(server.Methods().PrxRelFatur(kBranch).toInt(), 0);
        for (const char* suffix : {"", "-wal", "-shm"}) {
            const QString path = database.Location().path + QLatin1String(suffix);
            ASSERT_TRUE(QFile::exists(path)) << suffix;
            EXPECT_EQ(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser),
                      QFile::ReadOwner | QFile::WriteOwner)
                << suffix;
        }
    }
    ::umask(usual);
}

class Storage : public BackendTest {};

TEST_P(Storage, ANewDatabaseGetsTheSchemaAndAStartedOneKeepsItsData) {
    {
        RunningServer first(Location());
        TestSeed seed(Location());
        EXPECT_EQ(Schema::VersionOf(seed.Session()), Schema::CurrentVersion());
        sample::Seed(seed);
    }
    RunningServer again(Location());
    TestSeed seed(Location());
    EXPECT_EQ(Schema::VersionOf(seed.Session()), Schema::CurrentVersion());
    EXPECT_EQ(seed.Count(QStringLiteral("CLIENTE")), 2);
    EXPECT_EQ(seed.Rows(QStringLiteral("SELECT NRVERSAO FROM VERSAOBANCO")).size(), 1);
}

TEST_P(Storage, ADatabaseOfTheFirstVersionIsUpgradedWithItsData) {
    {
        TestSeed seed(Location());
        Schema::Upgrade(seed.Session(), 1);
        EXPECT_EQ(Schema::VersionOf(seed.Session()), 1);
        sample::Seed(seed);
        seed.Headcount({kBranch, kAlfa, kLunch, kDay}, 120, 118);
        for (int version : {0, Schema::CurrentVersion() + 1})
            EXPECT_THROW(Schema::Upgrade(seed.Session(), version), std::invalid_argument);
    }
    RunningServer server(Location());
    TestSeed seed(Location());
    EXPECT_EQ(Schema::VersionOf(seed.Session()), Schema::CurrentVersion());
    const auto kept = seed.Headcount({kBranch, kAlfa, kLunch, kDay});
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->billed, 120);
    const QString number = server.Methods().PrxRelFatur(kBranch);
    const ServerResult generated = server.Methods().GeraRel(kBranch, kDay, kDay, number);
    EXPECT_TRUE(generated.success) << generated.error.toStdString();
    EXPECT_EQ(seed.Count(QStringLiteral("RELCOMENSAL")), 1);
}

TEST_P(Storage, AnObservedSessionTellsEachStatementBeforeItRuns) {
    TestSeed seed(Location());
    Schema::Upgrade(seed.Session());
    std::vector<SqlSession::Statement> heard;
    seed.Session().Observe([&heard](const SqlSession::Statement& s) { heard.push_back(s); });
    const QString count = QStringLiteral("SELECT COUNT(*) FROM FILIAL WHERE CDFILIAL = ?");
    {
        Transaction transaction(seed.Session());
        seed.Session().Run(count, {kBranch});
        transaction.Commit();
    }
    seed.Session().Observe({});
    seed.Session().Run(count, {kOtherBranch});
    EXPECT_EQ(heard, (std::vector<SqlSession::Statement>{{QStringLiteral("BEGIN"), {}, false},
                                                         {count, {kBranch}, true},
                                                         {QStringLiteral("COMMIT"), {}, false}}));
}

// A transaction's BEGIN waits for its first statement, to go in the same round trip; one that
// ran nothing sends nothing at all.
TEST_P(Storage, ATransactionBeginsWithItsFirstStatementAndSendsNothingWithoutOne) {
    TestSeed seed(Location());
    Schema::Upgrade(seed.Session());
    SqlSession& session = seed.Session();
    std::vector<SqlSession::Statement> heard;
    session.Observe([&heard](const SqlSession::Statement& s) { heard.push_back(s); });
    {
        Transaction committed(session, Transaction::Kind::Write);
        committed.Commit();
        Transaction rolledBack(session, Transaction::Kind::Write);
    }
    EXPECT_EQ(heard, std::vector<SqlSession::Statement>{});
    const QString branch = QStringLiteral("INSERT INTO FILIAL (CDFILIAL, NMFILIAL) VALUES (?, ?)");
    {
        Transaction transaction(session, Transaction::Kind::Write);
        session.WithCommit({branch, {QStringLiteral("0101"), QStringLiteral("Um")}});
        transaction.Commit();
    }
    session.Observe({});
    EXPECT_EQ(heard, (std::vector<SqlSession::Statement>{
                         {session.Dialect().BeginWrite().first(), {}, false},
                         {branch, {QStringLiteral("0101"), QStringLiteral("Um")}, true},
                         {QStringLiteral("COMMIT"), {}, false}}));
    EXPECT_EQ(seed.Count(QStringLiteral("FILIAL")), 1);
}

// What goes with the commit is written with it or not at all: a failing one takes the
// transaction's own changes with it, a rolled-back transaction drops it, and outside a
// transaction it runs at once.
TEST_P(Storage, AStatementSentWithTheCommitIsCommittedWithTheTransactionOrNotAtAll) {
    TestSeed seed(Location());
    Schema::Upgrade(seed.Session());
    SqlSession& session = seed.Session();
    const QString branch = QStringLiteral("INSERT INTO FILIAL (CDFILIAL, NMFILIAL) VALUES (?, ?)");
    const auto branches = [&] { return seed.Count(QStringLiteral("FILIAL")); };
    {
        Transaction transaction(session, Transaction::Kind::Write);
        session.Run(branch, {QStringLiteral("0101"), QStringLiteral("Um")});
        session.WithCommit({branch, {QStringLiteral("0102"), QStringLiteral("Dois")}});
        EXPECT_EQ(branches(), 1) << "what goes with the commit waits for it";
        transaction.Commit();
    }
    EXPECT_EQ(branches(), 2);
    {
        Transaction transaction(session, Transaction::Kind::Write);
        session.Run(branch, {QStringLiteral("0103"), QStringLiteral("Três")});
        session.WithCommit({branch, {QStringLiteral("0101"), QStringLiteral("Repetida")}});
        EXPECT_THROW(transaction.Commit(), EDatabaseError);
    }
    EXPECT_EQ(branches(), 2) << "a failing statement sent with the commit undoes the rest";
    {
        Transaction transaction(session, Transaction::Kind::Write);
        session.WithCommit({branch, {QStringLiteral("0104"), QStringLiteral("Quatro")}});
    }
    {
        Transaction transaction(session, Transaction::Kind::Write);
        transaction.Commit();
    }
    EXPECT_EQ(branches(), 2) << "a transaction rolled back drops what was to go with it";
    session.WithCommit({branch, {QStringLiteral("0105"), QStringLiteral("Cinco")}});
    EXPECT_EQ(branches(), 3) << "outside a transaction it runs at once";
}

TEST_P(Storage, ADatabaseOfANewerSchemaIsRefused) {
    {
        SqlSession session(Location());
        Schema::Upgrade(session);
        session.Run(QStringLiteral("UPDATE VERSAOBANCO SET NRVERSAO = 99"));
    }
    CallLog log([](const QString&) {});
    AppServerConfig config;
    config.listenAddress = QStringLiteral("127.0.0.1:0");
    config.database = Location();
    AppServer server(config, log);
    try {
        server.Start();
        ADD_FAILURE() << "started on a newer database";
    } catch (const ESchemaTooNew& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("O banco de dados está na versão 99 do esquema, mais nova que a "
                                 "versão %1 que este fai-appserver conhece. Use um fai-appserver "
                                 "atualizado para este banco.")
                      .arg(Schema::CurrentVersion()));
    }
}

TEST_P(Storage, ServersStartingTogetherOnANewDatabaseCreateTheSchemaOnce) {
    auto start = [this] { return std::make_unique<RunningServer>(Location()); };
    auto first = std::async(std::launch::async, start);
    auto second = std::async(std::launch::async, start);
    auto a = first.get();
    auto b = second.get();
    TestSeed seed(Location());
    EXPECT_EQ(seed.Rows(QStringLiteral("SELECT NRVERSAO FROM VERSAOBANCO")),
              (QList<QVariantList>{{Schema::CurrentVersion()}}));
    for (RunningServer* server : {a.get(), b.get()})
        EXPECT_TRUE(server->Methods()
                        .GetParams(QStringLiteral("0001"))
                        .error.contains(QStringLiteral("não cadastrada")));
}

TEST_P(Storage, TheDatabaseRefusesRowsTheBillingWouldMisread) {
    TestSeed seed(Location());
    Schema::Upgrade(seed.Session());
    sample::Seed(seed);
    const int otherClientsItem = seed.Item(kBruno, QStringLiteral("00001"), QStringLiteral("CASA"));
    seed.Headcount({kBranch, kAlfa, kLunch, kDay}, 1, 1);
    const QString headcount = QStringLiteral(
        "INSERT INTO EFETFATUR (CDFILIAL, CDCLIENTE, CDSERVFILI, DTFATURAM, QTCOMEFATU, "
        "QTCOMEPREV, VRSERVFATUDT) VALUES (?, ?, ?, ?, ?, ?, ?)");
    const QString day = SqlDate(kDay.addDays(1));
    struct Case {
        const char* what;
        QString sql;
        QVariantList params;
    };
    const Case cases[] = {
        {"negative billed count", headcount, {kBranch, kAlfa, kLunch, day, -1.0, 0.0, 0.0}},
        {"negative forecast", headcount, {kBranch, kAlfa, kLunch, day, 0.0, -0.001, 0.0}},
        {"negative sale value", headcount, {kBranch, kAlfa, kLunch, day, 0.0, 0.0, -5.0}},
        {"service the client does not have",
         headcount,
         {kBranch, kAlfa, kBreakfast, day, 1.0, 1.0, 0.0}},
        {"same row twice", headcount, {kBranch, kAlfa, kLunch, SqlDate(kDay), 1.0, 1.0, 0.0}},
        {"flag other than S or N",
         QStringLiteral("UPDATE SERVCLIEFILI SET IDCONSCOMFAT = 's'"),
         {}},
        {"client code that is not type and number",
         QStringLiteral("INSERT INTO CLIENTE (CDCLIENTE, IDTPIJURCLIE, NRINSJURCLIE, NMRAZSOCCLIE) "
                        "VALUES ('J1', 'J', '2', 'X')"),
         {}},
        {"person type other than F or J",
         QStringLiteral("INSERT INTO CLIENTE (CDCLIENTE, IDTPIJURCLIE, NRINSJURCLIE, NMRAZSOCCLIE) "
                        "VALUES ('X1', 'X', '1', 'X')"),
         {}},
        {"period ending before it starts",
         QStringLiteral("INSERT INTO APURACFATCLI VALUES (?, ?, '1', ?, ?)"),
         {kBranch, kAlfa, SqlDate(kDay), SqlDate(kDay.addDays(-1))}},
        {"assessment number without its branch",
         QStringLiteral("UPDATE EFETFATUR SET NRAPURACFAT = '1'"),
         {}},
        {"link to another client's item",
         QStringLiteral("INSERT INTO ITRATEFECLIFAT (CDFILIAL, CDCLIENTE, CDSERVFILI, DTFATURAM, "
                        "CDSERVPLAN, NRITEMRATEIOEFET, QTEFETIVOS) VALUES (?, ?, ?, ?, ?, ?, 1)"),
         {kBranch, kAlfa, kLunch, SqlDate(kDay), kLunch, otherClientsItem}},
        {"negative shift quantity",
         QStringLiteral("INSERT INTO EFETTURNO VALUES (?, ?, ?, ?, '1', -1)"),
         {kBranch, kAlfa, kLunch, SqlDate(kDay)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Transaction transaction(seed.Session());
        EXPECT_THROW(seed.Session().Run(c.sql, c.params), EDatabaseError);
    }
    EXPECT_EQ(seed.Count(QStringLiteral("EFETFATUR")), 1);
    EXPECT_EQ(seed.Count(QStringLiteral("CLIENTE")), 2);
}

TEST_P(Storage, ADatabaseThatCannotBeOpenedStopsTheStartWithItsLocation) {
    DatabaseLocation unreachable = Location();
    if (unreachable.kind == DatabaseKind::Sqlite)
        unreachable.path = QStringLiteral("/proc/fai-inexistente/fai.sqlite");
    else
        unreachable.port = 1;  // nothing listens there
    CallLog log([](const QString&) {});
    AppServerConfig config;
    config.listenAddress = QStringLiteral("127.0.0.1:0");
    config.database = unreachable;
    AppServer server(config, log);
    try {
        server.Start();
        ADD_FAILURE() << "started without a database";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(
            e.Message().startsWith(QStringLiteral("Não foi possível abrir o banco de dados %1: ")
                                       .arg(unreachable.Describe())))
            << e.Message().toStdString();
    }
}

TEST_P(Storage, AnAddressThatCannotBeListenedOnStopsTheStart) {
    RunningServer first(Location());
    for (const QString& address :
         {QStringLiteral("127.0.0.1:%1").arg(first.Port()), QStringLiteral("endereço inválido")}) {
        SCOPED_TRACE(address.toStdString());
        CallLog log([](const QString&) {});
        AppServerConfig config;
        config.listenAddress = address;
        config.database = Location();
        AppServer second(config, log);
        try {
            second.Start();
            ADD_FAILURE() << "listening twice";
        } catch (const EError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Não foi possível escutar em %1: endereço "
                                                  "inválido ou porta em uso.")
                                       .arg(address));
        }
    }
}

// The cut is found out by the first statement of the next call, before anything of the call
// has run: the call is made again on a new connection, and nobody sees the cut.
TEST(PostgresStorage, AWorkerWhoseConnectionWasCutReconnectsWithoutFailingTheCall) {
    if (PostgresUrl().isEmpty())
        GTEST_SKIP() << "FAI_TEST_PG não definido: teste só de PostgreSQL não executado";
    TestDatabase database(Backend::Postgres);
    RunningServer server(database.Location(), false, 1);
    TestSeed seed(database.Location());
    sample::Seed(seed);
    ASSERT_TRUE(server.Methods().GetParams(kBranch).success);

    const QString others = QStringLiteral(
        "FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid()");
    seed.Rows(QStringLiteral("SELECT pg_terminate_backend(pid) ") + others);
    for (int wait = 0; wait < 50 && !seed.Rows(QStringLiteral("SELECT pid ") + others).isEmpty();
         ++wait)
        QThread::msleep(20);

    for (int call = 0; call < 3; ++call) {
        const ServerResult again = server.Methods().GetParams(kBranch);
        EXPECT_TRUE(again.success) << again.error.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, Storage, kBackends, BackendNamer());

}  // namespace
}  // namespace fai::appserver::test
