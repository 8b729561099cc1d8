// Installs the built tree into a temporary root, as a package build does, and checks what a
// player's system gets from it: one program folder, the command on the PATH, the desktop
// entry, the icons, the metainfo, the manual pages and the Debian package made from the same
// rules, which Debian's own checker must pass without an error or a warning.

#include "platform/settingsbackend.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

namespace {

// Paths and names are fixed by the build; kCommandDir gains its leading slash by string literal
// concatenation, so it can be appended straight to m_prefix.
const QString kBuildDir = QStringLiteral(ROULETTE_BUILD_DIR);
const QString kProgramBuildDir = QStringLiteral(ROULETTE_PROGRAM_BUILD_DIR);
const QString kAppId = QStringLiteral(ROULETTE_APP_ID);
const QString kCommandDir = QStringLiteral("/" ROULETTE_INSTALL_COMMAND_DIR);

// What the programs' folder holds, built and installed: the game finds these beside itself.
const QStringList kProgramFolderFiles = {
    QStringLiteral("SOUND3.WAV"), QStringLiteral("SOUND4.WAV"), QStringLiteral("SOUND6.WAV"),
    QStringLiteral("SOUND7.WAV"), QStringLiteral("gewinn.wav"), QStringLiteral("lesen.txt"),
    QStringLiteral("roulette"),   QStringLiteral("software"),
};

// The exit code of a finished process and its merged output; -1 marks a timeout or a crash.
struct Run {
    int exitCode = -1;
    QString output;
};

// Output merges stdout and stderr, so a failure message shows both. A process still running after
// 240 s is killed and reported as exit -1 with Qt's error text. An abnormal exit also gives -1, so
// callers only need to test for 0.
Run run(const QString& program, const QStringList& arguments,
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(240000)) {
        process.kill();
        process.waitForFinished();
        return {-1, program + QStringLiteral(" did not finish: ") + process.errorString()};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAll())};
}

// The tool's path; empty with a message naming the Debian package when it is missing.
QString tool(const char* name, const char* package, QString* missing) {
    // findExecutable searches PATH. On success missing is left as it was, so one string can
    // collect the reason of whichever lookup failed.
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (path.isEmpty())
        *missing = QStringLiteral("%1 is not installed (Debian package %2)")
                       .arg(QLatin1String(name), QLatin1String(package));
    return path;
}

// Files and links below root, as paths relative to it; folders are left out.
QStringList filesBelow(const QString& root) {
    // System and Hidden make links, dangling ones included, and dot files count as files; the
    // sorted list compares directly with the package listing.
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}

// Returns the value from the first line that starts with key and '=', whatever group that line
// lies in, so "Exec=roulette" gives "roulette". An unreadable file and a missing key both give an
// empty string.
QString desktopEntryValue(const QString& file, const QString& key) {
    QFile entry(file);
    if (!entry.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QString prefix = key + QLatin1Char('=');
    for (const QString& line : QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    }
    return {};
}

} // namespace

class TestInstall : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // A failure here fails the whole run, because every test reads the tree installed below.
        QVERIFY(m_root.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // DESTDIR makes cmake --install write under the temporary root while the files keep their
        // /usr paths, as in a package build.
        environment.insert(QStringLiteral("DESTDIR"), m_root.path());
        const Run install = run(QStringLiteral(CMAKE_COMMAND_PATH),
                                {QStringLiteral("--install"), kBuildDir, QStringLiteral("--prefix"),
                                 QStringLiteral("/usr")},
                                environment);
        QVERIFY2(install.exitCode == 0, qPrintable(install.output));
        m_prefix = m_root.filePath(QStringLiteral("usr"));
        // Both paths point into the temporary root, not into /usr.
        m_programFolder = m_prefix + QStringLiteral("/" ROULETTE_INSTALL_PROGRAM_DIR);
    }

    void programFolderHoldsTheProgramsAndTheirFiles_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("program");
        // Programs must be executable; the data files must not be.
        QTest::newRow("game") << QStringLiteral("roulette") << true;
        QTest::newRow("advertisement") << QStringLiteral("software") << true;
        for (const char* name :
             {"lesen.txt", "SOUND3.WAV", "SOUND4.WAV", "SOUND6.WAV", "SOUND7.WAV", "gewinn.wav"})
            QTest::newRow(name) << QString::fromLatin1(name) << false;
    }

    void programFolderHoldsTheProgramsAndTheirFiles() {
        QFETCH(QString, name);
        QFETCH(bool, program);
        const QFileInfo installed(m_programFolder + QLatin1Char('/') + name);
        // It must be a regular file; a link does not count.
        QVERIFY2(installed.isFile() && !installed.isSymLink(), qPrintable(installed.filePath()));
        QCOMPARE(installed.isExecutable(), program);
        // Data files must have the same size as their built copies.
        if (!program)
            QCOMPARE(installed.size(),
                     QFileInfo(kProgramBuildDir + QLatin1Char('/') + name).size());
    }

    void programFolderHoldsNothingElse_data() {
        QTest::addColumn<QString>("folder");
        QTest::newRow("built") << kProgramBuildDir;
        // An empty row means the installed folder, which is taken from m_programFolder when the
        // test runs.
        QTest::newRow("installed") << QString();
    }

    // A test program built beside the game was copied with it into every test's game folder.
    void programFolderHoldsNothingElse() {
        QFETCH(QString, folder);
        if (folder.isEmpty())
            folder = m_programFolder;
        // All entries are listed, hidden ones and folders included, so any extra item fails.
        // Sorting is case-sensitive, which puts "SOUND7.WAV" before "gewinn.wav", as in
        // kProgramFolderFiles.
        QStringList files = QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                                   QDir::NoDotAndDotDot);
        files.sort();
        QCOMPARE(files, kProgramFolderFiles);
    }

    // A game's command belongs in games; anything else there would put a bare "software" on
    // every player's PATH.
    void onlyTheGameCommandIsOnThePath() {
        // Only roulette may be in the command folder, and nothing may be installed to bin.
        QCOMPARE(QDir(m_prefix + kCommandDir)
                     .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("roulette")});
        QVERIFY(!QFileInfo::exists(m_prefix + QStringLiteral("/bin")));
    }

    void gameCommandIsARelativeLinkIntoTheProgramFolder() {
        const std::filesystem::path command =
            QFile::encodeName(m_prefix + kCommandDir + QStringLiteral("/roulette")).toStdString();
        // The link's own target must be relative. An absolute target would point at /usr outside
        // the temporary root, while a relative one resolves the same under the root and once
        // installed.
        QVERIFY(std::filesystem::is_symlink(command));
        QVERIFY2(std::filesystem::read_symlink(command).is_relative(),
                 std::filesystem::read_symlink(command).c_str());
        // Both sides, with every link resolved, must name the same program file.
        QCOMPARE(QFileInfo(QString::fromStdString(command.string())).canonicalFilePath(),
                 QFileInfo(m_programFolder + QStringLiteral("/roulette")).canonicalFilePath());
    }

    // The game finds lesen.txt and the sounds through its own folder; started through the
    // link, it must still see the program folder, which it records as "Inst_Path" once the
    // splash window has closed.
    void gameStartedThroughItsCommandFindsItsProgramFolder() {
        QTemporaryDir home;
        // A fresh config folder keeps the player's real settings out of the test, and the run
        // folder is made owner-only, as a runtime directory must be.
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("config")));
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("run")));
        QFile::setPermissions(home.filePath(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The offscreen display and the dummy audio driver let the game run without a screen or a
        // sound card.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
        QProcess game;
        game.setProcessEnvironment(environment);
        game.setProcessChannelMode(QProcess::ForwardedChannels);
        // Started through the link in the command folder, not from the program folder.
        game.start(m_prefix + kCommandDir + QStringLiteral("/roulette"), {});
        QVERIFY2(game.waitForStarted(), qPrintable(game.errorString()));

        // The settings backend reads from the same config folder the game writes to; afterwards it
        // is reset with an empty folder.
        platform::setConfigFolder(home.filePath(QStringLiteral("config")));
        QString recorded;
        QElapsedTimer clock;
        clock.start();
        // Polls every 100 ms for up to 20 s and stops early once the value appears or the game
        // exits.
        while (recorded.isEmpty() && game.state() == QProcess::Running && clock.elapsed() < 20000) {
            QTest::qWait(100);
            recorded = platform::readSetting(QStringLiteral("roulette"), QStringLiteral("Options"),
                                             QStringLiteral("Inst_Path"), {});
        }
        // Read before kill, which ends the process either way.
        const bool stillRunning = game.state() == QProcess::Running;
        game.kill();
        game.waitForFinished();
        platform::setConfigFolder({});

        QVERIFY2(stillRunning, "the game ended before it recorded its folder");
        // Canonical paths compare the folder with its links resolved.
        QCOMPARE(recorded, QDir(m_programFolder).canonicalPath());
    }

    void desktopEntryIsValidAndNamesTheInstalledCommandAndIcon() {
        QString missing;
        // A missing tool fails the test and names the package to install.
        const QString validate = tool("desktop-file-validate", "desktop-file-utils", &missing);
        QVERIFY2(!validate.isEmpty(), qPrintable(missing));
        const QString entry =
            m_prefix + QStringLiteral("/share/applications/") + kAppId + QStringLiteral(".desktop");
        const Run validation = run(validate, {entry});
        // The output must also be empty, so warnings fail just as errors do.
        QVERIFY2(validation.exitCode == 0 && validation.output.trimmed().isEmpty(),
                 qPrintable(validation.output));

        QCOMPARE(desktopEntryValue(entry, QStringLiteral("Exec")), QStringLiteral("roulette"));
        // Exec must name a command that exists and is executable in the command folder; Icon must
        // be the app id, with a scalable SVG installed.
        QVERIFY(QFileInfo(m_prefix + kCommandDir + QLatin1Char('/') +
                          desktopEntryValue(entry, QStringLiteral("Exec")))
                    .isExecutable());
        const QString icon = desktopEntryValue(entry, QStringLiteral("Icon"));
        QCOMPARE(icon, kAppId);
        QVERIFY(QFileInfo::exists(m_prefix + QStringLiteral("/share/icons/hicolor/scalable/apps/") +
                                  icon + QStringLiteral(".svg")));
    }

    // validate-tree also matches the metainfo against the desktop entry and the icons.
    void metainfoIsAcceptedByAppstream() {
        QString missing;
        const QString appstream = tool("appstreamcli", "appstream", &missing);
        QVERIFY2(!appstream.isEmpty(), qPrintable(missing));
        // The metainfo file is checked alone first; --no-net keeps both checks offline.
        const Run file = run(appstream, {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                         m_prefix + QStringLiteral("/share/metainfo/") + kAppId +
                                             QStringLiteral(".metainfo.xml")});
        QVERIFY2(file.exitCode == 0, qPrintable(file.output));
        const Run tree = run(appstream, {QStringLiteral("validate-tree"),
                                         QStringLiteral("--no-net"), m_root.path()});
        QVERIFY2(tree.exitCode == 0, qPrintable(tree.output));
    }

    void manualPageIsInstalledCompressedWithoutTimeStamp_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("game") << QStringLiteral("roulette");
        QTest::newRow("advertisement") << QStringLiteral("software");
    }

    // Two builds of one version must give the same package: the gzip header carries no time.
    void manualPageIsInstalledCompressedWithoutTimeStamp() {
        QFETCH(QString, name);
        QFile page(m_prefix + QStringLiteral("/share/man/man6/") + name + QStringLiteral(".6.gz"));
        QVERIFY2(page.open(QIODevice::ReadOnly), qPrintable(page.fileName()));
        const QByteArray header = page.read(10);
        // In a gzip header, bytes 0 to 2 are the magic number and the deflate method, and bytes 4
        // to 7 hold the modification time, which must be zero; the flags byte between them is not
        // checked.
        QCOMPARE(header.left(3), QByteArray("\x1f\x8b\x08", 3));
        QCOMPARE(header.mid(4, 4), QByteArray(4, '\0'));
    }

    void iconIsInstalledInEverySize_data() {
        QTest::addColumn<int>("size");
        // Each size gets its own row, named by the number.
        for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
            QTest::newRow(qPrintable(QString::number(size))) << size;
    }

    // A round wheel: opaque in the middle, transparent in the corners.
    void iconIsInstalledInEverySize() {
        QFETCH(int, size);
        const QImage icon(m_prefix + QStringLiteral("/share/icons/hicolor/%1x%1/apps/").arg(size) +
                          kAppId + QStringLiteral(".png"));
        QCOMPARE(icon.size(), QSize(size, size));
        // For size 16, (8,8) must be opaque while (0,0) and (15,15) must be fully transparent.
        QCOMPARE(qAlpha(icon.pixel(size / 2, size / 2)), 255);
        QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(icon.pixel(size - 1, size - 1)), 0);
    }

    void debianPackageHoldsTheInstalledFilesAndItsDependencies() {
        QString missing;
        const QString dpkgDeb = tool("dpkg-deb", "dpkg", &missing);
        // The package is built on first use and shared with the lintian test.
        const QString deb = package(&missing);
        QVERIFY2(!deb.isEmpty(), qPrintable(missing));

        const Run contents = run(dpkgDeb, {QStringLiteral("--contents"), deb});
        QCOMPARE(contents.exitCode, 0);
        QStringList packaged;
        for (const QString& line : contents.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // In each listing line the sixth field is the path, written as ./usr/... Names ending
            // in a slash are folders and are skipped, and the ./ is dropped so the paths match
            // filesBelow.
            if (fields.size() >= 6 && !fields[5].endsWith(QLatin1Char('/')))
                packaged << fields[5].mid(2);
        }
        packaged.sort();
        // The package must hold exactly the installed files and links, no more and no fewer.
        QCOMPARE(packaged, filesBelow(m_root.path()));

        const Run depends =
            run(dpkgDeb, {QStringLiteral("--field"), deb, QStringLiteral("Depends")});
        // Depends only has to contain each library name; Recommends must match exactly, order
        // included.
        for (const char* library :
             {"libqt6widgets6", "libsdl2-mixer-2.0-0", "qt6-qpa-plugins", "libwayland-client0"})
            QVERIFY2(depends.output.contains(QLatin1String(library)), qPrintable(depends.output));
        const Run recommends =
            run(dpkgDeb, {QStringLiteral("--field"), deb, QStringLiteral("Recommends")});
        QCOMPARE(recommends.output.trimmed(),
                 QStringLiteral("fonts-comic-neue, fonts-wine, xwayland, qt6-wayland"));
    }

    // Debian's checker, with the profile of the release the package is built on: every error
    // and warning fails, overrides are not used.
    void debianPackagePassesLintian() {
        QString missing;
        const QString lintian = tool("lintian", "lintian", &missing);
        QVERIFY2(!lintian.isEmpty(), qPrintable(missing));
        const QString deb = package(&missing);
        QVERIFY2(!deb.isEmpty(), qPrintable(missing));

        // --no-override ignores any overrides, so every tag is reported.
        const Run check = run(lintian, {QStringLiteral("--no-override"), deb});
        QStringList complaints;
        for (const QString& line : check.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            // Only error and warning lines count; other lines pass.
            if (line.startsWith(QLatin1String("E: ")) || line.startsWith(QLatin1String("W: ")))
                complaints << line;
        }
        QVERIFY2(complaints.isEmpty(), qPrintable(complaints.join(QLatin1Char('\n'))));
        // The exit code is checked too, to catch failures that print no E: or W: line.
        QVERIFY2(check.exitCode == 0, qPrintable(check.output));
    }

private:
    // Builds the Debian package once, with the same rules as the install above; its path, or
    // empty with the reason in missing.
    QString package(QString* missing) {
        // A package built once is reused. A failed build leaves m_deb empty, so the next caller
        // tries again.
        if (!m_deb.isEmpty())
            return m_deb;
        // Without dpkg-shlibdeps, or without a usable package folder, no package is built.
        if (tool("dpkg-shlibdeps", "dpkg-dev", missing).isEmpty() || !m_packageDir.isValid())
            return {};
        // cpack reads the configuration written into the build folder and puts its output in the
        // package folder.
        const Run build =
            run(QStringLiteral(CPACK_COMMAND_PATH),
                {QStringLiteral("--config"), kBuildDir + QStringLiteral("/CPackConfig.cmake"),
                 QStringLiteral("-B"), m_packageDir.path()});
        const QStringList debs =
            QDir(m_packageDir.path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
        // Exactly one .deb must appear; otherwise cpack's output becomes the reason.
        if (build.exitCode != 0 || debs.size() != 1) {
            *missing = QStringLiteral("no single package was built:\n") + build.output;
            return {};
        }
        m_deb = m_packageDir.filePath(debs.first());
        return m_deb;
    }

    // The temporary folders are removed with the test object. m_deb caches the built package's
    // path, and m_prefix and m_programFolder are set by initTestCase.
    QTemporaryDir m_root;
    QTemporaryDir m_packageDir;
    QString m_deb;
    QString m_prefix;
    QString m_programFolder;
};

// QTEST_GUILESS_MAIN gives a QCoreApplication; the tests only start other programs and read files
// and images.
QTEST_GUILESS_MAIN(TestInstall)
#include "test_install.moc"
