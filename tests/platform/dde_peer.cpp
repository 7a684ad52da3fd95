// A second process for the bus tests.
//   dde_peer server SERVICE             serves PageServer on the bus; prints "ready". Each stdin
//                                       line "set TOPIC HEX" sets a page and prints "ok".
//   dde_peer client SERVICE TOPIC ITEM  opens a hot link and prints "linked", then waits.
// Both end when stdin closes, so a crashed test leaves nothing behind.

#include "PageServer.h"

#include <platform/DBusDdeClient.h>
#include <platform/DBusDdeHost.h>

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

void say(const QString& line)
{
    std::fputs(line.toLatin1().append('\n').constData(), stdout);
    std::fflush(stdout);
}

// Calls `onLine` for every stdin line; quits at end of input.
void followStdin(QObject* owner, std::function<void(const QByteArray&)> onLine)
{
    auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, owner);
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(notifier, &QSocketNotifier::activated, owner, [=] {
        char chunk[4096];
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n <= 0) {
            notifier->setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        buffer->append(chunk, n);
        qsizetype end;
        while ((end = buffer->indexOf('\n')) >= 0) {
            const QByteArray line = buffer->left(end);
            buffer->remove(0, end + 1);
            onLine(line);
        }
    });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();

    if (args.size() == 3 && args.at(1) == QLatin1String("server")) {
        PageServer server(args.at(2));
        platform::DBusDdeHost host(&server);
        QString error;
        if (!host.registerOnBus(&error)) {
            say(QStringLiteral("failed ") + error);
            return 2;
        }
        followStdin(&app, [&server](const QByteArray& line) {
            const QList<QByteArray> words = line.split(' ');
            if (words.size() == 3 && words.at(0) == "set")
                server.setPage(QString::fromLatin1(words.at(1)), QByteArray::fromHex(words.at(2)));
            say(QStringLiteral("ok"));
        });
        say(QStringLiteral("ready"));
        return app.exec();
    }

    if (args.size() == 5 && args.at(1) == QLatin1String("client")) {
        platform::DBusDdeClient client;
        const auto id = client.connectTopic(args.at(2), args.at(3));
        if (!id || !client.advise(*id, args.at(4))) {
            say(QStringLiteral("failed"));
            return 2;
        }
        followStdin(&app, [](const QByteArray&) {});
        say(QStringLiteral("linked"));
        return app.exec();
    }

    say(QStringLiteral("usage: dde_peer server SERVICE | client SERVICE TOPIC ITEM"));
    return 1;
}
