#include "server/ServerConfig.h"
#include "common/FileBytes.h"
#include "server/ServerError.h"
#include "server/ServerRegister.h"
#include "store/Installation.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zelm;

namespace {

ServerError::Kind setupFailureOf(const QString& text) {
    try {
        ServerConfig::parse(text);
    } catch (const ServerError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Server.vez"))) << e.what();
        return e.kind();
    }
    ADD_FAILURE() << "accepted: " << text.toStdString();
    return ServerError::Kind::Connection;
}

} // namespace

TEST(ServerConfig, ReadsTheConnectionStringAndNamesTheServer) {
    QTemporaryDir dir;
    Installation inst(dir.path());
    EXPECT_FALSE(readServerConfig(inst).has_value()) << "no Server.vez: the data folder rules";

    zelm::testing::writeBytes(inst.path(QStringLiteral("Server.vez")),
                              "# the unit's server\r\n\r\n host=db.local port=5433 dbname=orm "
                              "user=ivanov sslmode=verify-full \r\n");
    const std::optional<ServerConfig> c = readServerConfig(inst);
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->displayName, QStringLiteral("db.local:5433/orm"));
    EXPECT_EQ(c->user, QStringLiteral("ivanov"));
    EXPECT_TRUE(c->keywords.contains(qMakePair(QByteArray("sslmode"), QByteArray("verify-full"))));
    const auto connecting = c->connectKeywords();
    EXPECT_TRUE(connecting.contains(qMakePair(QByteArray("connect_timeout"), QByteArray("5"))));
    EXPECT_TRUE(
        connecting.contains(qMakePair(QByteArray("tcp_user_timeout"), QByteArray("10000"))));
    // A limit Server.vez sets is its own.
    EXPECT_TRUE(
        ServerConfig::parse(QStringLiteral("host=srv sslmode=verify-full connect_timeout=20"))
            .connectKeywords()
            .contains(qMakePair(QByteArray("connect_timeout"), QByteArray("20"))));

    // A URI is a connection string too.
    EXPECT_EQ(ServerConfig::parse(QStringLiteral("postgresql://petrov@srv/orm?sslmode=verify-full"))
                  .displayName,
              QStringLiteral("srv:5432/orm"));
}

TEST(ServerConfig, RefusesPasswordsAndBrokenStrings) {
    EXPECT_EQ(setupFailureOf(QStringLiteral("host=srv dbname=orm password=secret")),
              ServerError::Kind::Setup);
    EXPECT_EQ(setupFailureOf(QStringLiteral("postgresql://u:secret@srv/orm")),
              ServerError::Kind::Setup);
    EXPECT_EQ(setupFailureOf(QStringLiteral("host=srv dbname='orm")), ServerError::Kind::Setup);
    EXPECT_EQ(setupFailureOf(QStringLiteral("colour=blue")), ServerError::Kind::Setup);
    EXPECT_EQ(setupFailureOf(QStringLiteral("   ")), ServerError::Kind::Setup);
}

TEST(ServerConfig, NoServerIsAConnectionErrorNamingTheServer) {
    QTemporaryDir empty; // a socket folder where nothing listens
    ServerRegister reg(ServerConfig::parse(
        QStringLiteral("host=%1 port=5999 dbname=orm user=ivanov").arg(empty.path())));
    try {
        reg.open();
        FAIL() << "connected to nothing";
    } catch (const ServerError& e) {
        EXPECT_EQ(e.kind(), ServerError::Kind::Connection);
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Нет связи с сервером "))) << e.what();
        EXPECT_TRUE(e.message().contains(empty.path() + QStringLiteral(":5999/orm"))) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("не запущен"))) << e.what();
    }
}

TEST(ServerConfig, LibpqFailuresBecomeRussianReasons) {
    const QString s = QStringLiteral("srv:5432/orm");
    EXPECT_TRUE(connectFailureMessage(s, QStringLiteral("ivanov"), QStringLiteral("orm"),
                                      QStringLiteral("FATAL:  password authentication failed "
                                                     "for user \"ivanov\""))
                    .contains(QStringLiteral("~/.pgpass")));
    EXPECT_TRUE(connectFailureMessage(s, QStringLiteral("ivanov"), QStringLiteral("orm"),
                                      QStringLiteral("fe_sendauth: no password supplied"))
                    .contains(QStringLiteral("нужен пароль")));
    EXPECT_TRUE(connectFailureMessage(s, QStringLiteral("ivanov"), QStringLiteral("orm"),
                                      QStringLiteral("FATAL:  database \"orm\" does not exist"))
                    .contains(QStringLiteral("нет базы данных «orm»")));
}
