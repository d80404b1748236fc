// Carrying out action texts against a temporary page folder, with stand-ins for the
// window and the devices.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "editor/actions/action_vocabulary.h"
#include "player/core/action_runner.h"
#include "player/core/file_system.h"
#include "player/core/statements.h"
#include "tests/player/stand_ins.h"

using quom_test::EventLog;

namespace {

// How long an action may take in these tests.
constexpr int kActionTimeoutMs = 5000;

// Files and folders of a page folder written as short lines: "a.txt=text" is a
// file, "sub/" a folder, "!name" a name that must not exist.
void MakeEntries(const QDir& root, const QStringList& entries) {
    // Each entry is handled on its own. A failed QVERIFY here records the failure and returns from
    // this helper only, not from the calling test.
    for (const QString& entry : entries) {
        // A trailing slash marks a folder. mkpath also makes any missing parents, so "a/b/" needs
        // no separate "a/" entry.
        if (entry.endsWith(u'/')) {
            QVERIFY(root.mkpath(entry));
            continue;
        }
        // With no "=" indexOf gives -1, so left(-1) yields the whole entry as the name and mid(0)
        // the whole entry as content: "x" becomes a file x holding "x".
        const qsizetype equals = entry.indexOf(u'=');
        const QString name = entry.left(equals);
        // Parent folders come first. For "sub/x=1", QFileInfo("sub/x").path() is "sub". For a bare
        // "a.txt" it is ".", which is the root itself.
        QVERIFY(root.mkpath(QFileInfo(name).path()));
        // The QFile is closed when it leaves scope at the end of each pass, so every file is
        // complete before the action runs.
        QFile file(root.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The content is everything after the first "=", so "a=b=c" makes file a holding "b=c".
        file.write(entry.mid(equals + 1).toUtf8());
    }
}

// Reads the same short-line form as MakeEntries, plus "!name" for absence. Only the listed names
// are checked, so other files in the folder pass unnoticed.
void CheckEntries(const QDir& root, const QStringList& entries) {
    for (const QString& entry : entries) {
        // The "!" test comes first, so "!sub/" checks that sub does not exist rather than that it
        // is a folder.
        if (entry.startsWith(u'!')) {
            QVERIFY2(!QFileInfo::exists(root.filePath(entry.mid(1))), qPrintable(entry));
        } else if (entry.endsWith(u'/')) {
            QVERIFY2(QFileInfo(root.filePath(entry)).isDir(), qPrintable(entry));
        } else {
            // As in MakeEntries, a file entry without "=" is compared against the whole entry
            // text.
            const qsizetype equals = entry.indexOf(u'=');
            QFile file(root.filePath(entry.left(equals)));
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(entry));
            // The whole content is compared after decoding as UTF-8, so a file with extra bytes
            // fails.
            QCOMPARE(QString::fromUtf8(file.readAll()), entry.mid(equals + 1));
        }
    }
}

// A page folder with the stand-ins and a runner over them.
struct Bench {
    // Declared first, so it is built before and destroyed after every member that is given its
    // path.
    QTemporaryDir dir;
    EventLog log{dir.path()};
    quom_test::StandInHost host{log, dir.path()};
    quom_test::StandInSound sound{log};
    quom_test::StandInMidi midi{log};
    quom_test::StandInCd cd{log};
    quom::SystemFileSystem files;
    // Built after host, the three devices and files, which it takes by reference. Members are
    // destroyed in reverse order, so the runner goes first and those stay alive for its whole
    // life.
    quom::ActionRunner runner{host, quom::Devices{sound, midi, cd}, files};
    // Lines the runner passes to its note sink, in order of arrival.
    QStringList notes;
    // Counts how often the runner has reported idle. WaitIdle watches it change.
    int idle = 0;

    Bench() {
        // The sink and the idle handler are set before any Run, so the first action's notes and
        // idle are caught.
        runner.SetNoteSink(
            [this](const std::string& line) { notes << QString::fromStdString(line); });
        runner.SetIdleHandler([this] { ++idle; });
    }
    // A fresh QDir over the temporary folder's path on each call.
    QDir root() const { return QDir(dir.path()); }
    // Starts the action under the name "Button1" and returns whether the runner went idle within
    // kActionTimeoutMs. False means it did not finish in time.
    bool RunToEnd(const std::string& text) {
        runner.Run("Button1", text);
        return WaitIdle();
    }
    // Until the runner is idle once more.
    bool WaitIdle() {
        // The count is taken now, so only an idle reported after this point ends the wait.
        const int before = idle;
        QElapsedTimer clock;
        clock.start();
        // Events are pumped in slices of at most 10 ms so the runner's queued work and timers can
        // progress. The loop ends on the first idle or after kActionTimeoutMs, here 5000 ms.
        while (idle == before && clock.elapsed() < kActionTimeoutMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        // True exactly when at least one idle arrived during the wait.
        return idle != before;
    }
};

}  // namespace

// Each test slot builds its own runner and temporary folder, so no state passes from one slot to
// the next.
class ActionRunnerTest : public QObject {
    Q_OBJECT

  private slots:
    // Each row gives the entries made before, the action text, the expected log lines, the entries
    // checked after, and text expected inside the single failure box and inside the notes.
    void CarriesOutTheStatements_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("action");  // the page's bytes, one per character
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("failure");  // in the one failure box; empty: none
        QTest::addColumn<QString>("note");     // on standard error; empty: none

        // An empty list for rows with no events, or no entries to make or check.
        const QStringList none;
        // Returns the new row so its values can be streamed in column order. Each row must give
        // exactly six values.
        auto row = [](const char* name) -> QTestData& { return QTest::newRow(name); };

        // Copy, rename, delete, make folder.
        row("copy") << QStringList{"a.txt=A"} << "Copy1(a.txt);Copy2(b.txt);CopyDone();" << none
                    << QStringList{"a.txt=A", "b.txt=A"} << ""
                    << "";
        // Only b.txt is checked afterwards, so this row makes no claim about a.txt.
        row("copy replaces") << QStringList{"a.txt=A", "b.txt=old"}
                             << "Copy1(a.txt);Copy2(b.txt);CopyDone();" << none
                             << QStringList{"b.txt=A"} << ""
                             << "";
        // A folder as Copy2 receives the file under its own name, here sub/a.txt.
        row("copy into a folder") << QStringList{"a.txt=A", "sub/"}
                                  << "Copy1(a.txt);Copy2(sub);CopyDone();" << none
                                  << QStringList{"sub/a.txt=A"} << ""
                                  << "";
        // The text is C++-escaped, so the runner sees single backslashes: in\a.txt and out\b.txt.
        row("backslashes separate folders")
            << QStringList{"in/a.txt=A", "out/"} << "Copy1(in\\a.txt);Copy2(out\\b.txt);CopyDone();"
            << none << QStringList{"out/b.txt=A"} << ""
            << "";
        // The failure text must appear both in the box and in the notes, and no b.txt may be made.
        row("copy of a missing file") << none << "Copy1(a.txt);Copy2(b.txt);CopyDone();" << none
                                      << QStringList{"!b.txt"} << "a.txt does not exist"
                                      << "a.txt does not exist";
        // Opening the target would have emptied the source.
        row("copy onto itself") << QStringList{"a.txt=A"}
                                << "Copy1(a.txt);Copy2(./a.txt);CopyDone();" << none
                                << QStringList{"a.txt=A"} << "is the file itself"
                                << "";
        // Nothing but the failure box is expected, and CarriesOutTheStatements appends that
        // itself.
        row("copy without operands")
            << none << "CopyDone();" << none << none << "needs a Copy1 and a Copy2"
            << "";
        // After a rename only the new name exists, holding the old content.
        row("rename") << QStringList{"a.txt=A"} << "Copy1(a.txt);Copy2(c.txt);RenameDone();" << none
                      << QStringList{"!a.txt", "c.txt=A"} << ""
                      << "";
        // A rename onto an existing file is refused, and both files keep their contents.
        row("rename onto a file") << QStringList{"a.txt=A", "c.txt=C"}
                                  << "Copy1(a.txt);Copy2(c.txt);RenameDone();" << none
                                  << QStringList{"a.txt=A", "c.txt=C"} << "exists already"
                                  << "";
        // Only the named file goes, and b.txt stays untouched.
        row("delete") << QStringList{"a.txt=A", "b.txt=B"} << "Delete(a.txt);" << none
                      << QStringList{"!a.txt", "b.txt=B"} << ""
                      << "";
        // The expected order puts the beep before the failure box. The failure is gathered and
        // shown after the action ends, not at the Delete.
        row("delete of a missing file")
            << none << "Delete(a.txt);Beep();" << QStringList{"beep", "failure box"} << none
            << "does not exist"
            << "";
        // A folder is refused for Delete even when it holds files, and sub/x stays.
        row("delete of a folder") << QStringList{"sub/x=1"} << "Delete(sub);" << none
                                  << QStringList{"sub/x=1"} << "only files are deleted"
                                  << "";
        // Mkdir makes missing parents, and a second Mkdir(x) of an existing folder is no failure.
        row("mkdir") << none << "Mkdir(x);Mkdir(x\\y\\z);Mkdir(x);" << none << QStringList{"x/y/z/"}
                     << ""
                     << "";
        // A file already under the name is not replaced by a folder.
        row("mkdir over a file") << QStringList{"x=1"} << "Mkdir(x);" << none << QStringList{"x=1"}
                                 << "a file named"
                                 << "";

        // Names the system cannot have are refused, the rest goes on.
        row("drive letter") << QStringList{"a.txt=A"} << "Delete(C:\\a.txt);Beep();"
                            << QStringList{"beep", "failure box"} << QStringList{"a.txt=A"}
                            << "drive C:"
                            << "";
        // fromLatin1 with length 12 keeps the NUL byte, which a plain C string would end at.
        row("nul in a name") << QStringList{"a=A"} << QString::fromLatin1("Delete(a\0b);", 12)
                             << none << QStringList{"a=A"} << "NUL character"
                             << "";
        // In C++ this is \\server\share. No folder named server may appear in the page folder.
        row("network share") << none << "Mkdir(\\\\server\\share);" << none
                             << QStringList{"!server"} << "network share"
                             << "";
        // An empty argument is no failure: it is skipped with a note and Beep still runs, so no
        // failure box is expected.
        row("empty argument") << QStringList{"a.txt=A"} << "Delete();Beep();" << QStringList{"beep"}
                              << QStringList{"a.txt=A"} << ""
                              << "Delete(): no file named; skipped";

        // An action that does not read cleanly runs not at all.
        row("unknown name") << QStringList{"a.txt=A"} << "Delete(a.txt);Mesage(Hi);"
                            << QStringList{"failure box"} << QStringList{"a.txt=A"}
                            << "unknown statement \"Mesage\" at character 15: Mesage(Hi);"
                            << "";
        // Statement names are matched with their case, so beep is refused and nothing runs.
        row("wrong case") << none << "beep();" << QStringList{"failure box"} << none
                          << "unknown statement \"beep\""
                          << "";
        // Beep is not logged though it comes before the faulty Delete: the whole text is read
        // before any statement runs.
        row("missing parenthesis")
            << QStringList{"a.txt=A"} << "Beep();Delete(a.txt;" << QStringList{"failure box"}
            << QStringList{"a.txt=A"} << "missing \")\""
            << "";
        // A statement directly after another without ";" refuses the whole text.
        row("missing semicolon") << none << "Beep()Exit();" << QStringList{"failure box"} << none
                                 << "missing \";\""
                                 << "";
        // A trailing fragment refuses the action even after a complete Beep.
        row("fragment") << none << "Beep();Mess" << QStringList{"failure box"} << none
                        << "missing \"(\""
                        << "";
        // NONE() is accepted and does nothing: no event, failure or note.
        row("none and empty") << none << "NONE();" << none << none << ""
                              << "";
        // An empty action still has to report idle, or RunToEnd fails the row.
        row("empty text") << none << "" << none << none << ""
                          << "";

        // The window's statements.
        row("message") << none << "Beep();Message(Hi. there);Minimize();"
                       << QStringList{"beep", "message Hi. there", "minimize"} << none << ""
                       << "";
        // The argument runs to the last ")" before the final ";", so ";" and ")" inside it are
        // message text.
        row("message holding the language's punctuation")
            << none << "Message(a;b) c);" << QStringList{"message a;b) c"} << none << ""
            << "";
        // Each byte above 0x7F is given as one Latin-1 character, so toLatin1 restores the exact
        // byte. The expected text shows how the runner decodes them.
        row("code page text") << none << QString::fromLatin1("Message(caf\xE9 \x80);")
                              << QStringList{QStringLiteral(u"message café €")} << none << ""
                              << "";
        // Exit is logged and the Delete after it never runs, so a.txt remains.
        row("exit ends everything") << QStringList{"a.txt=A"} << "Exit();Delete(a.txt);"
                                    << QStringList{"exit"} << QStringList{"a.txt=A"} << ""
                                    << "";
        row("start page") << QStringList{"sub/b.qmx=page"} << "StartPage(sub/b.qmx);"
                          << QStringList{"page sub/b.qmx"} << none << ""
                          << "";
        // The page event comes before the failure box, so StartPage is attempted, then reported,
        // and the Beep after it still runs.
        row("missing page") << none << "StartPage(nowhere.qmx);Beep();"
                            << QStringList{"page nowhere.qmx", "beep", "failure box"} << none
                            << "no page there"
                            << "";
        // After StartPage, relative names are taken from the new page's folder.
        row("names follow the shown page")
            << QStringList{"sub/b.qmx=page", "x.txt=top", "sub/x.txt=sub"}
            << "StartPage(sub/b.qmx);Delete(x.txt);" << QStringList{"page sub/b.qmx"}
            << QStringList{"x.txt=top", "!sub/x.txt"} << ""
            << "";

        // Programs and documents.
        row("shell document") << QStringList{"notes.txt=N"} << "Shell(notes.txt);"
                              << QStringList{"open notes.txt"} << none << ""
                              << "";
        // A missing program fails with no event logged.
        row("shell missing program")
            << none << "Shell(calc.exe);" << none << none << "no program calc.exe"
            << "";
        // An argument of only a blank counts as empty: it is skipped with a note and no failure.
        row("shell empty") << none << "Shell( );" << none << none << ""
                           << "no program named; skipped";

        // Devices, and what happens without them.
        row("sound and music") << QStringList{"s.wav=RIFF", "m.mid=MThd"}
                               << "Wav(s.wav);Midi(m.mid);PauseMidi();StopMidi();"
                               << QStringList{"sound s.wav", "midi m.mid", "midi pause",
                                              "midi stop"}
                               << none << ""
                               << "";
        // A missing sound file fails before the sound device logs anything.
        row("missing sound file") << none << "Wav(s.wav);" << none << none << "s.wav does not exist"
                                  << "";
        // Each CD statement maps to one logged event, in order.
        row("cd") << none << "CDEject();PlayCD();NextCD();PrevCD();StopCD();"
                  << QStringList{"cd eject", "cd play", "cd next", "cd previous", "cd stop"} << none
                  << ""
                  << "";

        // A word as the Wait count fails but does not stop the Beep after it.
        row("wait with a word") << none << "Wait(soon);Beep();"
                                << QStringList{"beep", "failure box"} << none
                                << "\"soon\" is not a number"
                                << "";
        // A negative count is refused with the same wording as a word.
        row("negative wait") << none << "Wait(-5);" << none << none << "is not a number"
                             << "";
    }
    // Builds a fresh Bench per row, makes the entries, runs the action and waits for idle before
    // any check.
    void CarriesOutTheStatements() {
        QFETCH(QStringList, before);
        QFETCH(QString, action);
        QFETCH(QStringList, events);
        QFETCH(QStringList, after);
        QFETCH(QString, failure);
        QFETCH(QString, note);
        Bench bench;
        // Entries are made before Run, since the action reads them as it goes.
        MakeEntries(bench.root(), before);
        // toLatin1 turns each character back into one byte, matching the column's
        // one-byte-per-character form.
        QVERIFY(bench.RunToEnd(action.toLatin1().toStdString()));

        QStringList expected = events;
        // Rows list the failure box among their events only when its place matters. Otherwise it
        // is appended at the end, so "copy of a missing file" lists no events yet expects
        // {"failure box"}.
        if (!failure.isEmpty() && !expected.contains(QStringLiteral("failure box"))) {
            expected << QStringLiteral("failure box");
        }
        QCOMPARE(bench.log.lines(), expected);
        // One action shows at most one box: a row with failure text expects exactly one entry in
        // failures(), every other row none.
        QCOMPARE(bench.host.failures().size(), failure.isEmpty() ? 0 : 1);
        if (!failure.isEmpty()) {
            QVERIFY2(bench.host.failures().front().contains(failure),
                     qPrintable(bench.host.failures().front()));
        }
        // Notes are joined with newlines and only containment is checked, so extra notes pass.
        if (!note.isEmpty()) {
            QVERIFY2(bench.notes.join(u'\n').contains(note), qPrintable(bench.notes.join(u'\n')));
        }
        CheckEntries(bench.root(), after);
    }

    // Every statement name of the language has its handler, and no other name has.
    void EveryStatementHasAHandler() {
        // Each vocabulary word must find its handler. The size comparison then rules out extra
        // handlers, as long as the vocabulary holds no duplicate words.
        for (const quom::ActionWord& word : quom::kActionVocabulary) {
            QVERIFY2(quom::FindStatement(word.name) != nullptr, word.name.data());
        }
        QCOMPARE(quom::StatementTable().size(), quom::kActionVocabulary.size());
    }

    // A name outside the page's folder is carried out too: the page's author meant it.
    void AbsoluteNamesLeaveThePageFolder() {
        Bench bench;
        QTemporaryDir elsewhere;
        // An absolute path into another temporary folder, so it shares nothing with the page
        // folder.
        const QString target = QDir(elsewhere.path()).filePath(QStringLiteral("made"));
        QVERIFY(bench.RunToEnd("Mkdir(" + target.toStdString() + ");"));
        QVERIFY(QFileInfo(target).isDir());
    }

    void ShellStartsProgramsWithTheirArguments() {
        Bench bench;
        MakeEntries(bench.root(), {"tool=#!/bin/sh"});
        // setPermissions replaces every bit, leaving the file readable and runnable by its owner
        // only.
        QFile(bench.root().filePath(QStringLiteral("tool")))
            .setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        QVERIFY(bench.RunToEnd("Shell(tool);Shell(tool one \"two words\");"));
        // Arguments are split at blanks with quotes grouping "two words", joined by | in the log,
        // and an empty list shows as [].
        QCOMPARE(bench.log.lines(),
                 (QStringList{"start tool [] in .", "start tool [one|two words] in ."}));
    }

    // Wait holds the statements after it without holding the event loop.
    void WaitKeepsTheWindowResponsive() {
        Bench bench;
        int ticks = 0;
        // Ticks every 10 ms while the action waits, to prove the loop keeps running.
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start(10);
        QElapsedTimer clock;
        clock.start();
        bench.runner.Run("Button1", "Wait(300);Beep();");
        // Five ticks within 250 ms, before the 300 ms wait ends, show that events are served
        // during Wait.
        QTRY_VERIFY_WITH_TIMEOUT(ticks >= 5, 250);
        // Still inside the wait, so Beep has not run.
        QVERIFY(bench.log.lines().isEmpty());
        QVERIFY(bench.WaitIdle());
        // The whole action took at least the 300 ms waited.
        QVERIFY(clock.elapsed() >= 300);
        QCOMPARE(bench.log.lines(), QStringList{"beep"});
    }

    // WaitWav goes on only when the sound is over; Wav does not wait.
    void WaitWavHoldsTheFollowingStatements() {
        Bench bench;
        MakeEntries(bench.root(), {"s.wav=RIFF"});
        bench.runner.Run("Button1", "WaitWav(s.wav);Beep();");
        // QTRY_VERIFY pumps events until the sound has started.
        QTRY_VERIFY(bench.sound.playing());
        // A pause in which an early Beep would show up in the next check.
        QTest::qWait(50);
        QCOMPARE(bench.log.lines(), QStringList{"sound s.wav"});
        // Ending the sound releases the held statements, so Beep follows.
        bench.sound.EndSound({});
        QVERIFY(bench.WaitIdle());
        QCOMPARE(bench.log.lines(), (QStringList{"sound s.wav", "beep"}));
    }

    void WaitWavReportsASoundThatCannotPlay() {
        Bench bench;
        MakeEntries(bench.root(), {"s.wav=junk"});
        bench.runner.Run("Button1", "WaitWav(s.wav);Beep();");
        QTRY_VERIFY(bench.sound.playing());
        // An error text on ending lets the action go on, and that text reaches the box, which
        // comes after Beep.
        bench.sound.EndSound(QStringLiteral("not a wave"));
        QVERIFY(bench.WaitIdle());
        QCOMPARE(bench.log.lines(), (QStringList{"sound s.wav", "beep", "failure box"}));
        QVERIFY(bench.host.failures().front().contains(QStringLiteral("not a wave")));
    }

    // Without a sound output or a drive the statement is skipped with one note.
    void MissingDevicesSkipTheStatement() {
        Bench bench;
        // Both devices are reported missing before the action runs.
        bench.sound.available = false;
        bench.cd.present = false;
        MakeEntries(bench.root(), {"s.wav=RIFF"});
        QVERIFY(bench.RunToEnd("WaitWav(s.wav);Wav(s.wav);CDEject();Beep();"));
        // Only Beep reaches the log. Each device statement leaves no event and no failure, just
        // one note, in order.
        QCOMPARE(bench.log.lines(), QStringList{"beep"});
        QCOMPARE(bench.notes, (QStringList{"WaitWav(s.wav): no sound output; skipped",
                                           "Wav(s.wav): no sound output; skipped",
                                           "CDEject(): no CD drive; skipped"}));
    }

    // A message box holds the action until it is closed; the window goes on.
    void MessageWaitsForItsBox() {
        Bench bench;
        // With hold_boxes each message stays open until CloseBox.
        bench.host.hold_boxes = true;
        bench.runner.Run("Button1", "Message(one);Message(two);");
        QTRY_COMPARE(bench.host.open_boxes(), std::size_t{1});
        // A pause in which the second Message could start too early.
        QTest::qWait(30);
        QCOMPARE(bench.log.lines(), QStringList{"message one"});
        bench.host.CloseBox();
        // After the first box closes, the count is back to one because the second box has opened.
        QTRY_COMPARE(bench.host.open_boxes(), std::size_t{1});
        bench.host.CloseBox();
        QVERIFY(bench.WaitIdle());
        QCOMPARE(bench.log.lines(), (QStringList{"message one", "message two"}));
    }

    // Clicks made while an action runs wait their turn; each action starts without
    // the Copy1 and Copy2 files of the one before.
    void ActionsRunInTurn() {
        Bench bench;
        MakeEntries(bench.root(), {"a.txt=A"});
        // Button1 sets Copy1 and Copy2 but never completes them.
        bench.runner.Run("Button1", "Wait(50);Beep();Copy1(a.txt);Copy2(b.txt);");
        // Queued while Button1 is still in its 50 ms wait.
        bench.runner.Run("Button2", "Minimize();CopyDone();");
        QVERIFY(bench.WaitIdle());
        // Button2 ran only after Button1, and its CopyDone found no operands, so it failed with a
        // box naming Button2.
        QCOMPARE(bench.log.lines(), (QStringList{"beep", "minimize", "failure box"}));
        QVERIFY(bench.host.failures().front().contains(QStringLiteral("Button2")));
        // No b.txt shows that Button1's operands were not used.
        QVERIFY(!QFileInfo::exists(bench.root().filePath(QStringLiteral("b.txt"))));
    }

    // Every failure of one action comes in one box; each is also noted.
    void FailuresComeInOneBox() {
        Bench bench;
        QVERIFY(bench.RunToEnd("Delete(a);Delete(b);Delete(c);"));
        QCOMPARE(bench.host.failures().size(), 1);
        // Three failed deletes give the phrase three times within the one box text.
        QCOMPARE(bench.host.failures().front().count(QStringLiteral("does not exist")), 3);
        QCOMPARE(bench.notes.size(), 3);
    }

    // A copied program stays a program: a setup page that copies the kit's programs
    // into a folder of the user's must leave them runnable (the copy once came out
    // with the new-file permissions, and the installed editor would not start).
    void CopyKeepsThePermissions() {
        Bench bench;
        MakeEntries(bench.root(), {"tool=#!/bin/sh"});
        const QString tool = bench.root().filePath(QStringLiteral("tool"));
        // Owner read, write and execute, set on the source before copying.
        const auto runnable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        QVERIFY(QFile::setPermissions(tool, runnable));
        QVERIFY(bench.RunToEnd("Copy1(tool);Copy2(copy);CopyDone();"));
        QCOMPARE(QFile::permissions(bench.root().filePath(QStringLiteral("copy"))) & 0x0FFF,
                 QFile::permissions(tool) & 0x0FFF);
    }

    // Under a file size limit a copy once ended the player by its signal in the middle
    // of the write: nothing was reported and the rest of the action never ran. Run in
    // a child, so that the limit and a signal it may bring stay there.
    void CopyPastAFileSizeLimitIsReported() {
        Bench bench;
        // 256 KiB of content, four times the 64 KiB file size limit set in the child.
        MakeEntries(bench.root(), {QStringLiteral("big=") + QString(256 * 1024, u'x')});
        // The child runs on its own copy of the process, so the limit and any signal stay there.
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            Bench inside;
            // Soft and hard file size limits of 64 KiB each.
            rlimit limit{64 * 1024, 64 * 1024};
            setrlimit(RLIMIT_FSIZE, &limit);
            // The child's Bench has another folder, so absolute names reach the parent Bench's big
            // file.
            const std::string folder = bench.dir.path().toStdString();
            const bool idle = inside.RunToEnd("Copy1(" + folder + "/big);Copy2(" + folder +
                                              "/copy);CopyDone();Mkdir(" + folder + "/after);");
            const bool reported =
                inside.host.failures().size() == 1 &&
                inside.host.failures().front().contains(QStringLiteral("CopyDone"));
            // _exit ends the child without exit handlers or destructors of the copied objects.
            // Status 0 means the runner went idle and showed exactly one failure naming CopyDone.
            _exit(idle && reported ? 0 : 3);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        // Death by a signal would mean the copy ended the process instead of failing.
        QVERIFY2(!WIFSIGNALED(status),
                 qPrintable(QStringLiteral("signal %1").arg(WTERMSIG(status))));
        QCOMPARE(WEXITSTATUS(status), 0);
        // "after" exists only if statements after the failed copy still ran. No "copy" may be left
        // behind.
        QVERIFY(QFileInfo(bench.root().filePath(QStringLiteral("after"))).isDir());
        QVERIFY(!QFileInfo::exists(bench.root().filePath(QStringLiteral("copy"))));
    }

    // A pipe as the file to copy was reported as a folder; it is named for what it is,
    // and never opened (which would wait for a writer for ever).
    void CopyOfAPipeNamesIt() {
        Bench bench;
        // A FIFO readable and writable by its owner only, with no writer attached.
        QCOMPARE(
            mkfifo(bench.root().filePath(QStringLiteral("pipe")).toLocal8Bit().constData(), 0600),
            0);
        // RunToEnd returning true shows the copy never blocked opening the pipe.
        QVERIFY(bench.RunToEnd("Copy1(pipe);Copy2(b.txt);CopyDone();"));
        QCOMPARE(bench.host.failures().size(), 1);
        const QString failure = bench.host.failures().front();
        QVERIFY2(failure.contains(QStringLiteral("is a pipe")), qPrintable(failure));
        QVERIFY2(!failure.contains(QStringLiteral("folder")), qPrintable(failure));
    }

    // A NUL in an argument cut the line on standard error after it ("run.exe:
    // Delete(a"); the whole line is written, the NUL shown as \0.
    void NotesWithANulAreWrittenWhole() {
        QTemporaryDir dir;
        QFile captured(QDir(dir.path()).filePath(QStringLiteral("stderr")));
        QVERIFY(captured.open(QIODevice::WriteOnly));
        // Flushed before redirection so earlier buffered output still goes to the real stream.
        std::fflush(stderr);
        // Keeps the original fd 2 so it can be restored afterwards.
        const int saved = dup(2);
        // From here on, fd 2 writes into the captured file.
        dup2(captured.handle(), 2);
        {
            // These objects live in an inner scope so they are destroyed, and their output
            // written, before stderr is restored.
            EventLog log(dir.path());
            quom_test::StandInHost host(log, dir.path());
            quom_test::StandInSound sound(log);
            quom_test::StandInMidi midi(log);
            quom_test::StandInCd cd(log);
            quom::SystemFileSystem files;
            quom::ActionRunner runner(host, quom::Devices{sound, midi, cd}, files);
            bool idle = false;
            runner.SetIdleHandler([&idle] { idle = true; });
            // The length 12 keeps the NUL, which the const char* constructor would stop at.
            runner.Run("Button1", std::string("Delete(a\0b);", 12));
            QTRY_VERIFY_WITH_TIMEOUT(idle, kActionTimeoutMs);
        }
        // Flushed again so every note reaches the file before fd 2 is switched back.
        std::fflush(stderr);
        dup2(saved, 2);
        close(saved);
        captured.close();
        QVERIFY(captured.open(QIODevice::ReadOnly));
        const QByteArray written = captured.readAll();
        // The NUL must appear as a backslash and 0, written \\0 in the C++ literal, with the line
        // complete through its newline.
        QVERIFY2(written.contains("run.exe: Delete(a\\0b): holds a NUL character\n"),
                 written.constData());
    }

    // After Exit nothing more is run, also actions clicked later.
    void NothingRunsAfterExit() {
        Bench bench;
        QVERIFY(bench.RunToEnd("Exit();"));
        // Started after Exit has already run.
        bench.runner.Run("Button2", "Beep();");
        // 50 ms in which a Beep, if started, would reach the log.
        QTest::qWait(50);
        QCOMPARE(bench.log.lines(), QStringList{"exit"});
    }
};

// Supplies main and the application object that the event loop and timers above need.
QTEST_MAIN(ActionRunnerTest)
#include "action_runner_test.moc"
