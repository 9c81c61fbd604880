// The installed manual page against the built program's --help: the same
// synopsis, and the same options and arguments with the same words, so the
// two cannot drift apart.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Entries = QList<QPair<QString, QString>>;

// One line of roff with its font macro applied: .B/.I join their words
// with spaces, the alternating .BR/.RI/... join them without.
QString roffText(const QString& line, bool* joinNext)
{
    *joinNext = false;
    QString rest = line;
    QString macro;
    if (rest.startsWith('.')) {
        const int space = rest.indexOf(' ');
        macro = space < 0 ? rest.mid(1) : rest.mid(1, space - 1);
        rest = space < 0 ? QString() : rest.mid(space + 1);
    }
    QStringList words;
    static const QRegularExpression word(R"re("([^"]*)"|(\S+))re");
    for (auto it = word.globalMatch(rest); it.hasNext();) {
        const auto m = it.next();
        words << (m.captured(1).isNull() ? m.captured(2) : m.captured(1));
    }
    QString text = words.join(macro.size() == 2 ? QString() : QStringLiteral(" "));
    if (text.endsWith(QLatin1String("\\c"))) {
        text.chop(2);
        *joinNext = true;
    }
    return text.replace(QLatin1String("\\-"), QLatin1String("-"));
}

// The text of a section: its lines without comments, with their font macros applied.
QStringList section(const QStringList& page, const QString& name)
{
    QStringList lines;
    bool in = false;
    for (const QString& line : page) {
        if (line.startsWith(QLatin1String(".SH "))) {
            in = line.mid(4).trimmed() == name;
            continue;
        }
        if (in && !line.startsWith(QLatin1String(".\\\"")))
            lines << line;
    }
    return lines;
}

QString joined(const QStringList& lines)
{
    QString out;
    bool glue = true;
    for (const QString& line : lines) {
        bool next = false;
        const QString text = roffText(line, &next);
        out += (glue || out.isEmpty() ? QString() : QStringLiteral(" ")) + text;
        glue = next;
    }
    return out.simplified();
}

// ".TP", the tag line, then the text up to the next entry.
Entries roffEntries(const QStringList& lines)
{
    Entries entries;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i] != QLatin1String(".TP") || i + 1 >= lines.size())
            continue;
        bool unused = false;
        const QString tag = roffText(lines[i + 1], &unused);
        QStringList text;
        for (i += 2; i < lines.size() && lines[i] != QLatin1String(".TP"); ++i)
            text << lines[i];
        --i;
        entries << qMakePair(tag, joined(text));
    }
    return entries;
}

// "  -h, --help     Displays ...", continued on lines indented further.
Entries helpEntries(const QStringList& help, const QString& heading)
{
    Entries entries;
    const int start = help.indexOf(heading);
    if (start < 0)
        return entries;
    static const QRegularExpression entry(R"(^  (\S.*?)  +(\S.*)$)");
    for (int i = start + 1; i < help.size() && help[i].startsWith(QLatin1String("  ")); ++i) {
        const auto m = entry.match(help[i]);
        if (help[i].startsWith(QLatin1String("   ")) && !entries.isEmpty())
            entries.last().second += QLatin1Char(' ') + help[i].trimmed();
        else if (m.hasMatch())
            entries << qMakePair(m.captured(1), m.captured(2));
    }
    return entries;
}

} // namespace

class TestManualPage : public QObject
{
    Q_OBJECT

private slots:
    void pageMatchesHelp()
    {
        QFile file(QStringLiteral(ORVO_MANUAL_PAGE));
        QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(file.fileName()));
        const QStringList page = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));

        QTemporaryDir start;
        QProcess orvo;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        orvo.setProcessEnvironment(env);
        orvo.setWorkingDirectory(start.path());
        orvo.start(QStringLiteral(ORVO_PROGRAM), {QStringLiteral("--help")});
        QVERIFY(orvo.waitForFinished(60000));
        QCOMPARE(orvo.exitCode(), 0);
        const QStringList help = QString::fromLocal8Bit(orvo.readAllStandardOutput()).split(QLatin1Char('\n'));
        QVERIFY(!help.isEmpty());

        // "Usage: Orvo [options] ..." against the synopsis, whose command is
        // the installed one in lower case.
        QString usage = help.first();
        QVERIFY2(usage.startsWith(QLatin1String("Usage: ")), qPrintable(usage));
        usage = usage.mid(7);
        const int space = usage.indexOf(QLatin1Char(' '));
        QCOMPARE(QStringLiteral("orvo") + usage.mid(space), joined(section(page, "SYNOPSIS")));

        const Entries options = helpEntries(help, QStringLiteral("Options:"));
        QVERIFY(!options.isEmpty());
        QCOMPARE(roffEntries(section(page, "OPTIONS")), options);
        QCOMPARE(roffEntries(section(page, "ARGUMENTS")), helpEntries(help, QStringLiteral("Arguments:")));
    }
};

QTEST_GUILESS_MAIN(TestManualPage)
#include "tst_ManualPage.moc"
