/*
 * Checks how prices go from the closing grid into the history file, and how a file of older,
 * shorter records is brought to the current width. Pass 1 files the closing prices under the
 * second date of the heading, pass 2 the reference prices under the first; SaveHistoryCommand and
 * SaveDayHistory run both, pass 1 first. A pass resolves its date against the clock, stops if the
 * file already has it, asks for confirmation and then appends a date header with its records.
 * Clock, heading, slot link and answers must therefore be in place before a pass starts.
 */
#include "StorageFixture.h"

#include <storage/HistorySave.h>
#include <storage/HistoryText.h>
#include <storage/StorageTexts.h>

#include <QDir>
#include <QTest>

using storage::HistorySave;

namespace {

// The messages spell this name with a capital D, so they are compared with their own literals and
// not with this constant.
const QString history = QStringLiteral("divezu.dax");

// A current record and an old one (15-character name).
QString rec(const QString& name, const QString& price)
{
    // 16 + 7 = 23 characters, the record length of the current format. A six-character price such
    // as 19,352 gets one blank before it.
    return quotes::padRight(name, 16) + quotes::rightAligned(price, 7);
}
QString oldRec(const QString& name, const QString& price)
{
    // 15 + 7 = 22 characters, one less than a current record; the upgrade makes up the difference
    // with a blank after the name.
    return quotes::padRight(name, 15) + quotes::rightAligned(price, 7);
}

QString crlf(const QStringList& lines)
{
    // Ends each line with CR LF, the last one too, so the result can be compared with a whole file
    // or added to earlier text.
    return platform::WorkFolder::joinLines(lines);
}

// Five rows of which each pass saves three, but not the same three: BETA has no reference price,
// GAMMA no closing price, and the short line has neither. A test that mixed up the two price
// columns would show the wrong name.
struct SaveFixture : StorageFixture {
    SaveFixture()
    {
        setGrid(closingHeading(QStringLiteral("12-03"), QStringLiteral("13-03")),
                {ClosingRow{QStringLiteral("ALFA SPA")}.line(),
                 ClosingRow{QStringLiteral("BETA"), QStringLiteral("      -")}.line(),
                 ClosingRow{QStringLiteral("GAMMA"),
                            QStringLiteral("7,5"),
                            {},
                            {},
                            {},
                            QStringLiteral("      -")}
                     .line(),
                 QStringLiteral(" SHORT LINE"),
                 ClosingRow{QStringLiteral("DELTA"), QStringLiteral("0,8125")}.line()});
    }
    // Built from members of the base, which exist before it. Tests that need another folder make a
    // HistorySave of their own.
    HistorySave save{store, files, pageSlots, state.modes, messenger, clock, folder};
};

} // namespace

// Tests that touch the grid or the file build a fresh fixture, so none depends on what an earlier
// one saved or answered.
class TestHistoryFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The key has a day and a month but no year; the year is the one that puts the date within
    // seven days of today, either way. An invalid QDate in the last column stands for no match.
    void findPriceDate_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QDate>("found");
        QTest::newRow("today") << QDate(2024, 3, 13) << "13-03" << QDate(2024, 3, 13);
        QTest::newRow("a week back") << QDate(2024, 3, 13) << "06-03" << QDate(2024, 3, 6);
        QTest::newRow("a week ahead") << QDate(2024, 3, 13) << "20-03" << QDate(2024, 3, 20);
        // One day outside the range: from 13 March, 6 March is still found and 5 March is not.
        QTest::newRow("eight days back") << QDate(2024, 3, 13) << "05-03" << QDate();
        // 30-12 seen from 2 January 2025 is three days back in 2024; taking the current year would
        // put it almost a year ahead.
        QTest::newRow("across the year end") << QDate(2025, 1, 2) << "30-12" << QDate(2024, 12, 30);
        QTest::newRow("into the new year") << QDate(2024, 12, 30) << "02-01" << QDate(2025, 1, 2);
        // 29-02 is a date only in a leap year, here 2024, two days before today.
        QTest::newRow("leap day") << QDate(2024, 3, 2) << "29-02" << QDate(2024, 2, 29);
        // Text that is no date has to give no match and not an error, because a day heading has a
        // column title in that place.
        QTest::newRow("no date in a day heading") << QDate(2024, 3, 13) << "Max  " << QDate();
        QTest::newRow("empty key") << QDate(2024, 3, 13) << "" << QDate();
    }
    void findPriceDate()
    {
        QFETCH(QDate, today);
        QFETCH(QString, key);
        QFETCH(QDate, found);
        const auto d = storage::FindPriceDate(key, today);
        // Turns a missing result into an invalid QDate, so that found and not found go through the
        // same comparison.
        QCOMPARE(d.value_or(QDate()), found);
    }

    void recordsOfEachPass()
    {
        SaveFixture f;
        QStringList lines;
        // Starts at 1 because row 0 is the heading, which is no record.
        for (int row = 1; row <= 5; ++row)
            lines << f.store.line(row);
        // Closing prices (49..55): GAMMA has none; references (20..26): BETA has none.
        QCOMPARE(storage::HistoryRecords(lines, 1),
                 QStringList({rec(QStringLiteral("ALFA SPA"), QStringLiteral("19,114")),
                              rec(QStringLiteral("BETA"), QStringLiteral("19,114")),
                              rec(QStringLiteral("DELTA"), QStringLiteral("19,114"))}));
        // The same rows read from the other column: GAMMA comes in with 7,5 and BETA drops out.
        // Prices keep the digits they have in the grid, so 0,8125 is not cut to three decimals.
        QCOMPARE(storage::HistoryRecords(lines, 2),
                 QStringList({rec(QStringLiteral("ALFA SPA"), QStringLiteral("19,352")),
                              rec(QStringLiteral("GAMMA"), QStringLiteral("7,5")),
                              rec(QStringLiteral("DELTA"), QStringLiteral("0,8125"))}));
        // Short prices are padded too: 7,5 takes the same seven places as 19,352.
        for (const QString& r : storage::HistoryRecords(lines, 2))
            QCOMPARE(r.size(), storage::history::recordLength);
    }

    // The new blocks go after the existing text in the order of the passes, so 13/03 stands before
    // 12/03 and the file is not sorted by date.
    void savesBothPassesOnceAnEvening()
    {
        SaveFixture f;
        // A block of another date, which must neither stop the save nor be changed by it.
        const QString before = QStringLiteral(">11/03/2024\r\nALFA SPA         19,000\r\n");
        QVERIFY(f.folder.rewrite(history, before));
        f.messenger.dialogs.setDefaultAnswer(platform::Dialogs::Yes);

        f.save.SaveHistoryCommand();
        QCOMPARE(QString::fromLatin1(fileBytes(f.folder, history)),
                 before + crlf({QStringLiteral(">13/03/2024"),
                                rec(QStringLiteral("ALFA SPA"), QStringLiteral("19,114")),
                                rec(QStringLiteral("BETA"), QStringLiteral("19,114")),
                                rec(QStringLiteral("DELTA"), QStringLiteral("19,114")),
                                QStringLiteral(">12/03/2024"),
                                rec(QStringLiteral("ALFA SPA"), QStringLiteral("19,352")),
                                rec(QStringLiteral("GAMMA"), QStringLiteral("7,5")),
                                rec(QStringLiteral("DELTA"), QStringLiteral("0,8125"))}));
        // One question for each pass. The first number counts the rows with a price in that pass,
        // the second the grid rows, the short line included: 3 of 5.
        QCOMPARE(f.messenger.dialogs.questions,
                 QStringList({QStringLiteral("Salvataggio dati storici del 13/03/2024. Sei sicuro "
                                             "di voler\r\nsalvare i dati di  3 Titoli su 5 ?  Il "
                                             "numero e' corretto ?\r\n\r\n") +
                                  storage::texts::checkFirst,
                              QStringLiteral("Salvataggio dati storici del 12/03/2024. Sei sicuro "
                                             "di voler\r\nsalvare i dati di  3 Titoli su 5 ?  Il "
                                             "numero e' corretto ?\r\n\r\n") +
                                  storage::texts::checkFirst}));
        QCOMPARE(f.messenger.messages,
                 QStringList({QStringLiteral("Dati salvati"), QStringLiteral("Dati salvati")}));
        // The wait notice is kept apart from the ordinary messages, and each pass shows it once.
        QCOMPARE(f.messenger.stayMessages.count(QStringLiteral("Attendi Elaborazione")), 2);

        // The second press the same evening finds both dates and writes nothing.
        const QByteArray saved = fileBytes(f.folder, history);
        // Clears the first press from the records, so an empty question list below proves that the
        // second one asked nothing.
        f.messenger.clear();
        f.save.SaveHistoryCommand();
        QCOMPARE(fileBytes(f.folder, history), saved);
        // The date is looked up before the user is asked, so a day already saved never reaches the
        // confirmation.
        QVERIFY(f.messenger.dialogs.questions.isEmpty());
        QCOMPARE(f.messenger.messages,
                 QStringList({QStringLiteral("I dati del 13/03/2024 sono gia' nel file !"),
                              QStringLiteral("I dati del 12/03/2024 sono gia' nel file !")}));
    }

    // Each row stops the pass at a different point: at the heading, at the warning about missing
    // updates or at the count. The answers are given in the order in which the questions come.
    void passEndsWithoutWriting_data()
    {
        QTest::addColumn<QString>("heading");
        QTest::addColumn<bool>("slot1Linked");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("questionsStart");
        QTest::addColumn<QString>("message");
        const QString closing = closingHeading(QStringLiteral("12-03"), QStringLiteral("13-03"));
        // No question is expected here, even with the slot linked: without a date there is nothing
        // to confirm.
        QTest::newRow("no date in the heading")
            << QStringLiteral(" Nome                 Var%  Ultimo  Ora") << true << QList<int>{}
            << QStringList{} << storage::texts::noClosingData;
        QTest::newRow("count not confirmed")
            << closing << true << QList<int>{platform::Dialogs::No}
            << QStringList{storage::texts::saveQuestion1} << QString();
        // An unlinked slot 1 puts a warning before the count question, and No ends the pass there.
        QTest::newRow("not updated, No")
            << closing << false << QList<int>{platform::Dialogs::No}
            << QStringList{storage::texts::notUpdatedQuestion} << QString();
        // Yes to the warning does not confirm the save itself; the count is asked next and can
        // still be refused.
        QTest::newRow("not updated, Yes, then No")
            << closing << false << QList<int>{platform::Dialogs::Yes, platform::Dialogs::No}
            << QStringList{storage::texts::notUpdatedQuestion, storage::texts::saveQuestion1}
            << QString();
    }
    void passEndsWithoutWriting()
    {
        QFETCH(QString, heading);
        QFETCH(bool, slot1Linked);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, questionsStart);
        QFETCH(QString, message);
        SaveFixture f;
        // Replaces the heading set by the fixture; the price rows below it stay, so a stop is due
        // to the heading, the link or an answer.
        f.store.setCell(0, 1, heading);
        f.pageSlots.linked[1] = slot1Linked;
        for (int a : answers)
            f.messenger.dialogs.queueAnswer(a);
        f.save.SaveHistoryPass(1);
        // The file did not exist before, and a pass that stops must not leave an empty one behind.
        QVERIFY(!f.folder.exists(history));
        // The sizes are compared first: a failure returns from the test here, before at(i) could
        // go past the end of the list.
        QCOMPARE(f.messenger.dialogs.questions.size(), questionsStart.size());
        for (int i = 0; i < questionsStart.size(); ++i)
            QVERIFY(f.messenger.dialogs.questions.at(i).startsWith(questionsStart.at(i)));
        QCOMPARE(f.messenger.messages, message.isEmpty() ? QStringList() : QStringList{message});
    }

    // Without a price a row is not counted; an unlinked start asks first, then saves.
    void saveAfterTheWarning()
    {
        SaveFixture f;
        f.pageSlots.linked[1] = false;
        // The first Yes is for the warning about the unlinked slot, the second for the count.
        f.messenger.dialogs.queueAnswers({platform::Dialogs::Yes, platform::Dialogs::Yes});
        f.save.SaveHistoryPass(2);
        // One header and three records.
        QCOMPARE(f.folder.readLines(history)->size(), 4);
        QVERIFY(f.messenger.dialogs.questions.at(1).contains(QStringLiteral(" 3 Titoli su 5 ?")));
    }

    // A save on 2 January of the closing of 30 December files it under last year's date.
    void saveAcrossTheYearEnd()
    {
        SaveFixture f;
        // The clock gives the year that the heading lacks, so it has to be moved before the save.
        f.clock.setDateTime(QDateTime(QDate(2025, 1, 2), QTime(18, 15)));
        // Pass 1 takes the second date, 30-12, and pass 2 the first, 02-01.
        f.store.setCell(0, 1, closingHeading(QStringLiteral("02-01"), QStringLiteral("30-12")));
        f.messenger.dialogs.setDefaultAnswer(platform::Dialogs::Yes);
        f.save.SaveDayHistory();
        const QStringList lines = *f.folder.readLines(history);
        QCOMPARE(lines.at(0), QStringLiteral(">30/12/2024"));
        QCOMPARE(lines.at(4), QStringLiteral(">02/01/2025"));
    }

    // A file that lacks its last line end gets one before the new block, so the header stays
    // a line of its own.
    void blockStartsOnALineOfItsOwn()
    {
        SaveFixture f;
        // The text stops right after 19,000; a header added as it is would become part of that
        // record.
        QVERIFY(
            f.folder.rewrite(history, QStringLiteral(">11/03/2024\r\nALFA SPA         19,000")));
        f.messenger.dialogs.setDefaultAnswer(platform::Dialogs::Yes);
        f.save.SaveHistoryPass(1);
        const QStringList lines = *f.folder.readLines(history);
        // The old record comes back whole, with nothing joined to its price.
        QCOMPARE(lines.at(1), rec(QStringLiteral("ALFA SPA"), QStringLiteral("19,000")));
        QCOMPARE(lines.at(2), QStringLiteral(">13/03/2024"));
    }

    void failedSaveSaysSoAndKeepsTheFile()
    {
        SaveFixture f;
        // Two levels of folder are missing, so the file cannot be created. This save works on that
        // folder, while the one in the fixture keeps its own.
        platform::WorkFolder gone(f.folder.path(QStringLiteral("missing/folder")));
        HistorySave save{f.store, f.files, f.pageSlots, f.state.modes, f.messenger, f.clock, gone};
        f.messenger.dialogs.setDefaultAnswer(platform::Dialogs::Yes);
        save.SaveHistoryPass(1);
        QVERIFY(!f.messenger.messages.contains(storage::texts::historySaved));
        // The failure is told in a dialog, which the user has to close, and not in the message
        // list where a success appears.
        QCOMPARE(f.messenger.dialogs.informations.size(), 1);
        QVERIFY(f.messenger.dialogs.informations.at(0).startsWith(storage::texts::historyNotSaved));

        // Nothing of the failed save stands in the way of the next one that evening.
        QVERIFY(QDir().mkpath(gone.directory()));
        f.messenger.clear();
        // The same object is used again: the failed pass must not have marked the date as saved,
        // neither in memory nor on disk.
        save.SaveHistoryPass(1);
        QCOMPARE(f.messenger.messages, QStringList{storage::texts::historySaved});
        // Four lines are one block, so nothing of the first attempt was written along with the
        // second.
        QCOMPARE(gone.readLines(history)->size(), 4);
    }

    // Line length decides what is converted: 22 characters get a blank at index 15, before the
    // price field, and become 23. Headers have 11 characters and pass through unchanged.
    void upgrade_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("messages");
        const QStringList none;
        const QStringList converted{storage::texts::upgrading, storage::texts::upgraded};
        const QString h1 = QStringLiteral(">10/03/1999");
        const QString h2 = QStringLiteral(">11/03/1999");
        const QString alfa = QStringLiteral("ALFA SPA");
        const QString beta = QStringLiteral("BETA");
        QTest::newRow("old records")
            << crlf({h1, oldRec(alfa, QStringLiteral("19,352")),
                     oldRec(beta, QStringLiteral("1,5")), h2,
                     oldRec(alfa, QStringLiteral("19,400"))})
            << crlf({h1, rec(alfa, QStringLiteral("19,352")), rec(beta, QStringLiteral("1,5")), h2,
                     rec(alfa, QStringLiteral("19,400"))})
            << converted;
        // Records already 23 characters long leave the file and the message list as they are, so
        // the upgrade can be run again without shifting the prices.
        const QString current = crlf({h1, rec(alfa, QStringLiteral("19,352")), h2});
        QTest::newRow("already converted") << current << current << none;
        // A lone header has no record to convert, so neither of the two messages appears.
        QTest::newRow("one line") << QStringLiteral(">10/03/1999\r\n")
                                  << QStringLiteral(">10/03/1999\r\n") << none;
        QTest::newRow("empty") << QString() << QString() << none;
        // Lines of other lengths stay as they are, line ends become CR LF.
        QTest::newRow("odd lines")
            << h1 + u'\n' + oldRec(alfa, QStringLiteral("19,352")) + QStringLiteral("\nX\n")
            << crlf({h1, rec(alfa, QStringLiteral("19,352")), QStringLiteral("X")}) << converted;
    }
    void upgrade()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QStringList, messages);
        StorageFixture f;
        QVERIFY(f.folder.rewrite(history, before));
        // Made with the plain StorageFixture, since the upgrade works on the file and needs no
        // closing rows in the grid.
        HistorySave save{f.store, f.files, f.pageSlots, f.state.modes, f.messenger, f.clock, f.folder};
        save.UpgradeHistoryFile();
        // Compared as a whole file, so that a changed line end or a lost last line would show up
        // as well.
        QCOMPARE(QString::fromLatin1(fileBytes(f.folder, history)), after);
        QCOMPARE(f.messenger.messages, messages);
    }

    void upgradeWithoutAFile()
    {
        StorageFixture f;
        HistorySave save{f.store, f.files, f.pageSlots, f.state.modes, f.messenger, f.clock, f.folder};
        save.UpgradeHistoryFile();
        QCOMPARE(f.messenger.messages, QStringList{QStringLiteral("Non trovo il file Divezu.dax")});
        // The upgrade reports the missing file but does not create it.
        QVERIFY(!f.folder.exists(history));
    }
};

QTEST_GUILESS_MAIN(TestHistoryFile)
#include "test_history_file.moc"
