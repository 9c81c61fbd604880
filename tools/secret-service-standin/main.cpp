// A stand-in for the desktop's secret store on a D-Bus bus of the caller's
// choice (never the system bus): it owns "org.freedesktop.secrets" and
// speaks the Secret Service interface (plain sessions only) with one
// unlocked collection, the alias "default", kept in memory.
//
// --ask-ms N: a new item needs the user's answer first, as a keyring that
// asks for a new keyring's password does: CreateItem hands back a prompt,
// which completes N ms after the client calls Prompt (accepted, or
// dismissed with --dismiss). A line "accept" or "dismiss" on standard input
// answers every open prompt at once.
// A line "hold" keeps every later read of a secret (GetSecrets, GetSecret)
// unanswered, as a keyring that waits to be unlocked does; "give" answers
// the held reads and ends the hold, "refuse" answers them with an error
// (IsLocked) and ends it.
// Prints "ready" once the name is owned, then one line per event:
// "prompt", "stored", "dismissed", "deleted", "holding", "read held",
// "given", "refused".
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDateTime>
#include <QMap>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {
// Root of the object tree. main registers the Store here with SubPath, and session and prompt
// paths are built below it.
const QString kRoot = QStringLiteral("/org/freedesktop/secrets");
// The one collection's real path. handleMessage maps the alias path onto it, so the rest of the
// code compares against this path alone.
const QString kCollection = QStringLiteral("/org/freedesktop/secrets/collection/login");
const QString kService = QStringLiteral("org.freedesktop.Secret.Service");
const QString kCollectionIface = QStringLiteral("org.freedesktop.Secret.Collection");
const QString kItemIface = QStringLiteral("org.freedesktop.Secret.Item");
const QString kPromptIface = QStringLiteral("org.freedesktop.Secret.Prompt");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// Prints one event line and flushes at once. Standard output to a pipe is buffered in blocks, so
// without the flush a process waiting for "ready" or "stored" would not see it in time.
void say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}
} // namespace

// The secret as the interface carries it: (oayays).
struct Secret {
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};
Q_DECLARE_METATYPE(Secret)

QDBusArgument& operator<<(QDBusArgument& a, const Secret& s)
{
    // beginStructure and endStructure make the four fields one D-Bus struct; without them they
    // would go out as separate values and the signature would no longer be (oayays).
    a.beginStructure();
    a << s.session << s.parameters << s.value << s.contentType;
    a.endStructure();
    return a;
}

// Reads the fields in exactly the order the writer above puts them. CreateItem depends on this
// when it casts its second argument to Secret.
const QDBusArgument& operator>>(const QDBusArgument& a, Secret& s)
{
    a.beginStructure();
    a >> s.session >> s.parameters >> s.value >> s.contentType;
    a.endStructure();
    return a;
}

// GetSecrets' answer: a{o(oayays)}.
struct SecretsByItem {
    // Pairs of item path and secret, in the order the caller asked for them. The path stays a
    // plain string here and becomes an object path only when written.
    QList<QPair<QString, Secret>> entries;
};
Q_DECLARE_METATYPE(SecretsByItem)

QDBusArgument& operator<<(QDBusArgument& a, const SecretsByItem& m)
{
    // The key and value types are declared up front, so an answer with no entries still carries
    // the full a{o(oayays)} signature.
    a.beginMap(qMetaTypeId<QDBusObjectPath>(), qMetaTypeId<Secret>());
    for (const auto& e : m.entries) {
        a.beginMapEntry();
        a << QDBusObjectPath(e.first) << e.second;
        a.endMapEntry();
    }
    a.endMap();
    return a;
}

// qDBusRegisterMetaType needs a reader as well as a writer for a type. Entries are appended, so m
// should be empty at the start.
const QDBusArgument& operator>>(const QDBusArgument& a, SecretsByItem& m)
{
    a.beginMap();
    while (!a.atEnd()) {
        QDBusObjectPath p;
        Secret s;
        a.beginMapEntry();
        a >> p >> s;
        a.endMapEntry();
        m.entries.append({p.path(), s});
    }
    a.endMap();
    return a;
}

using Attributes = QMap<QString, QString>;

// Serves the whole object tree from one handler: handleMessage picks the object by path and
// interface, and the handlers answer through reply or fail. A new item goes straight into m_items,
// or waits in m_prompts until complete moves it over or drops it. Reads of secrets pass through
// read, which can put them aside until releaseReads. It has no locking and expects to be used from
// the thread that runs the event loop.
class Store : public QDBusVirtualObject
{
public:
    // A negative askMs means that items are stored without a prompt. Zero still prompts, and the
    // prompt then completes on a later turn of the event loop.
    Store(QDBusConnection bus, int askMs, bool dismiss) : m_bus(bus), m_askMs(askMs), m_dismiss(dismiss) {}

    QString introspect(const QString&) const override { return QString(); }

    // Returning true tells Qt that the call was dealt with, so Qt sends no error of its own. That
    // also holds for a read that is put aside and answered later.
    bool handleMessage(const QDBusMessage& m, const QDBusConnection&) override
    {
        // The alias names the collection itself.
        const QString path = m.path() == QLatin1String("/org/freedesktop/secrets/aliases/default") ? kCollection : m.path();
        // The interface has to match as well as the path, so a call that names no interface ends
        // in fail.
        const QString iface = m.interface();
        const QString member = m.member();
        const QVariantList args = m.arguments();
        if (qEnvironmentVariableIsSet("ORVO_STANDIN_TRACE"))
            std::fprintf(stderr, "%s %s.%s %s\n", qPrintable(path), qPrintable(iface), qPrintable(member),
                         qPrintable(m.signature()));
        // Properties come first because this interface is shared by the root, the collection and
        // the items. Only GetAll and a two-argument Get are served; Set gets the UnknownMethod
        // error.
        if (iface == kProperties) {
            if (member == QLatin1String("GetAll"))
                return reply(m, {properties(path)});
            if (member == QLatin1String("Get") && args.size() == 2)
                return reply(m, {QVariant::fromValue(QDBusVariant(properties(path).value(args.at(1).toString())))});
            return fail(m);
        }
        // Paths are compared whole, not by prefix: an item lies below the collection's path but is
        // found only through m_items, and a prompt only while it is still open.
        if (path == kRoot && iface == kService)
            return service(m, member, args);
        if (path == kCollection && iface == kCollectionIface)
            return collection(m, member, args);
        if (m_items.contains(path) && iface == kItemIface)
            return item(m, path, member);
        if (m_prompts.contains(path) && iface == kPromptIface)
            return prompt(m, path, member);
        return fail(m);
    }

    // Answers every open prompt now.
    void answerAll(bool accept)
    {
        // keys() returns a separate list, which matters because complete removes the prompt from
        // m_prompts while this loop runs.
        for (const QString& p : m_prompts.keys())
            complete(p, accept);
    }

private:
    struct Item {
        Attributes attributes;
        Secret secret;
        QString label;
    };

    // Sends the answer and returns true, so a handler can end with "return reply(...)" and pass
    // the result up to handleMessage.
    bool reply(const QDBusMessage& m, const QVariantList& out)
    {
        m_bus.send(m.createReply(out));
        return true;
    }

    // Also returns true: an error reply is still an answer. Callers pass another name when the
    // method is known but refused, as for a session that is not plain or a refused read.
    bool fail(const QDBusMessage& m, const QString& name = QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"))
    {
        m_bus.send(m.createErrorReply(name, QStringLiteral("not served by this stand-in: %1.%2 on %3")
                                                .arg(m.interface(), m.member(), m.path())));
        return true;
    }

    // Wraps the strings as object paths so that the list travels as "ao"; a plain QStringList
    // would travel as "as", a different type to the client.
    static QVariant paths(const QStringList& list)
    {
        QList<QDBusObjectPath> out;
        for (const QString& p : list)
            out << QDBusObjectPath(p);
        return QVariant::fromValue(out);
    }

    // Builds the properties afresh on each call. No times are kept, so Created and Modified both
    // give the current time, in seconds and as an unsigned 64-bit number. A path that is not known
    // gives an empty map.
    QVariantMap properties(const QString& path) const
    {
        const qulonglong now = qulonglong(QDateTime::currentSecsSinceEpoch());
        if (path == kRoot)
            return {{QStringLiteral("Collections"), paths({kCollection})}};
        if (path == kCollection)
            return {{QStringLiteral("Items"), paths(m_items.keys())},
                    {QStringLiteral("Label"), QStringLiteral("Login")},
                    {QStringLiteral("Locked"), false},
                    {QStringLiteral("Created"), now},
                    {QStringLiteral("Modified"), now}};
        if (m_items.contains(path)) {
            const Item& i = m_items[path];
            return {{QStringLiteral("Attributes"), QVariant::fromValue(i.attributes)},
                    {QStringLiteral("Label"), i.label},
                    {QStringLiteral("Locked"), false},
                    {QStringLiteral("Created"), now},
                    {QStringLiteral("Modified"), now}};
        }
        return {};
    }

    // Finds items that have at least the wanted attributes; extra ones do not matter. Wanted {a:
    // 1} finds an item with {a: 1, b: 2} but not one with {b: 2}. An empty request matches every
    // item.
    QStringList matching(const Attributes& wanted) const
    {
        QStringList found;
        for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
            bool all = true;
            // value() gives an empty string for a missing key, so contains() is needed to tell an
            // attribute that is absent from one that is present but empty.
            for (auto w = wanted.cbegin(); w != wanted.cend() && all; ++w)
                all = it->attributes.value(w.key()) == w.value() && it->attributes.contains(w.key());
            if (all)
                found << it.key();
        }
        return found;
    }

    bool service(const QDBusMessage& m, const QString& member, const QVariantList& args)
    {
        if (member == QLatin1String("OpenSession")) {
            if (args.value(0).toString() != QLatin1String("plain"))
                return fail(m, QStringLiteral("org.freedesktop.DBus.Error.NotSupported"));
            // The session is only a path: nothing records it, and read accepts whichever session
            // the caller names. m_next also numbers items and prompts, so no number is used twice
            // in a run.
            const QString session = QStringLiteral("%1/session/s%2").arg(kRoot).arg(++m_next);
            return reply(m, {QVariant::fromValue(QDBusVariant(QString())), QVariant::fromValue(QDBusObjectPath(session))});
        }
        // No collection is made: the caller gets the existing one. The "/" in the prompt's place
        // means that no prompt is needed, here and in the other replies.
        if (member == QLatin1String("CreateCollection"))
            return reply(m, {QVariant::fromValue(QDBusObjectPath(kCollection)),
                             QVariant::fromValue(QDBusObjectPath(QStringLiteral("/")))});
        if (member == QLatin1String("ReadAlias"))
            return reply(m, {QVariant::fromValue(QDBusObjectPath(args.value(0).toString() == QLatin1String("default")
                                                                     ? kCollection
                                                                     : QStringLiteral("/")))});
        // The two lists are unlocked and locked items. Nothing is ever locked here, so the second
        // is always empty. The collection's own SearchItems returns a single list.
        if (member == QLatin1String("SearchItems")) {
            const Attributes wanted = qdbus_cast<Attributes>(args.value(0));
            return reply(m, {paths(matching(wanted)), paths({})});
        }
        // Everything is already unlocked, so the caller's own list goes back as it came.
        if (member == QLatin1String("Unlock"))
            return reply(m, {args.value(0), QVariant::fromValue(QDBusObjectPath(QStringLiteral("/")))});
        if (member == QLatin1String("GetSecrets"))
            return read(m);
        return fail(m);
    }

    // A read is answered now, or kept while the store holds reads.
    bool read(const QDBusMessage& m)
    {
        // The message itself is kept, since its reply has to be built from it later. The client
        // simply waits until releaseReads.
        if (m_holdReads) {
            m_heldReads << m;
            say("read held");
            return true;
        }
        // A secret is handed out in the reader's session, whichever session
        // it was kept in (a client that started again has a new one).
        const QVariantList args = m.arguments();
        if (m.member() == QLatin1String("GetSecret")) {
            // Works on a copy, so setting the session below leaves the stored item as it was.
            Secret secret = m_items[m.path()].secret;
            secret.session = qdbus_cast<QDBusObjectPath>(args.value(0));
            return reply(m, {QVariant::fromValue(secret)});
        }
        const auto items = qdbus_cast<QList<QDBusObjectPath>>(args.value(0));
        const QDBusObjectPath session = qdbus_cast<QDBusObjectPath>(args.value(1));
        SecretsByItem out;
        // Paths that are not stored are left out of the answer instead of failing the whole call,
        // so the result may be shorter than the request.
        for (const QDBusObjectPath& p : items)
            if (m_items.contains(p.path())) {
                Secret secret = m_items[p.path()].secret;
                secret.session = session;
                out.entries.append({p.path(), secret});
            }
        return reply(m, {QVariant::fromValue(out)});
    }

public:
    void holdReads()
    {
        // Only reads are held. Items can still be created, searched and deleted, and prompts still
        // complete.
        m_holdReads = true;
        say("holding");
    }
    // Answers the held reads (with an error unless given) and ends the hold.
    void releaseReads(bool give)
    {
        // The flag must be cleared before the loop: read would otherwise put each message straight
        // back among the held ones.
        m_holdReads = false;
        const QList<QDBusMessage> held = m_heldReads;
        m_heldReads.clear();
        for (const QDBusMessage& m : held) {
            if (give)
                read(m);
            else
                fail(m, QStringLiteral("org.freedesktop.Secret.Error.IsLocked"));
        }
        say(give ? "given" : "refused");
    }

private:

    bool collection(const QDBusMessage& m, const QString& member, const QVariantList& args)
    {
        if (member == QLatin1String("SearchItems"))
            return reply(m, {paths(matching(qdbus_cast<Attributes>(args.value(0))))});
        if (member != QLatin1String("CreateItem"))
            return fail(m);
        const QVariantMap props = qdbus_cast<QVariantMap>(args.value(0));
        Item item;
        item.label = props.value(QStringLiteral("org.freedesktop.Secret.Item.Label")).toString();
        const QVariant attributes = props.value(QStringLiteral("org.freedesktop.Secret.Item.Attributes"));
        // A map nested in a variant arrives as a still packed QDBusArgument and has to be unpacked
        // by qdbus_cast; a value that already has the right type is taken directly.
        item.attributes = attributes.canConvert<QDBusArgument>() ? qdbus_cast<Attributes>(attributes)
                                                                  : attributes.value<Attributes>();
        item.secret = qdbus_cast<Secret>(args.value(1));
        // The path is fixed now even if a prompt follows. After one OpenSession (s1), the first
        // item is ".../collection/login/2" and its prompt ".../prompt/p3".
        const QString path = QStringLiteral("%1/%2").arg(kCollection).arg(++m_next);
        if (m_askMs < 0) {
            m_items.insert(path, item);
            say("stored");
            return reply(m, {QVariant::fromValue(QDBusObjectPath(path)), QVariant::fromValue(QDBusObjectPath(QStringLiteral("/")))});
        }
        const QString p = QStringLiteral("%1/prompt/p%2").arg(kRoot).arg(++m_next);
        m_prompts.insert(p, {path, item});
        // "/" stands for "no item yet". The client learns the item's path from the prompt's
        // Completed signal.
        return reply(m, {QVariant::fromValue(QDBusObjectPath(QStringLiteral("/"))), QVariant::fromValue(QDBusObjectPath(p))});
    }

    bool item(const QDBusMessage& m, const QString& path, const QString& member)
    {
        // Deletion takes effect at once, without a prompt, even when --ask-ms is set.
        if (member == QLatin1String("Delete")) {
            m_items.remove(path);
            say("deleted");
            return reply(m, {QVariant::fromValue(QDBusObjectPath(QStringLiteral("/")))});
        }
        if (member == QLatin1String("GetSecret"))
            return read(m);
        return fail(m);
    }

    bool prompt(const QDBusMessage& m, const QString& path, const QString& member)
    {
        if (member == QLatin1String("Dismiss")) {
            // The call is answered before complete sends the signal, so the client sees its own
            // call return first.
            reply(m, {});
            complete(path, false);
            return true;
        }
        if (member != QLatin1String("Prompt"))
            return fail(m);
        say("prompt");
        reply(m, {});
        // The timer is not cancelled if the prompt is answered earlier from standard input or by
        // Dismiss; complete then finds the prompt gone and does nothing. The lambda uses this, so
        // the Store must outlive the event loop, as it does in main.
        QTimer::singleShot(m_askMs, [this, path] { complete(path, !m_dismiss); });
        return true;
    }

    // Ends a prompt at most once, whichever of timer, Dismiss or standard input comes first.
    // take() removes it from the open prompts before anything is sent.
    void complete(const QString& path, bool accept)
    {
        if (!m_prompts.contains(path))
            return;
        const auto pending = m_prompts.take(path);
        QDBusMessage done = QDBusMessage::createSignal(path, kPromptIface, QStringLiteral("Completed"));
        if (accept) {
            m_items.insert(pending.first, pending.second);
            // Completed carries a "dismissed" flag and then a variant, so false means accepted.
            // The QDBusVariant wrapper makes the path travel as a variant rather than as a bare
            // object path.
            done << false << QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusObjectPath(pending.first))));
            say("stored");
        } else {
            // The result keeps the type the call returns, as libsecret checks it.
            done << true << QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusObjectPath(QStringLiteral("/")))));
            say("dismissed");
        }
        m_bus.send(done);
    }

    QDBusConnection m_bus;
    int m_askMs;
    bool m_dismiss;
    int m_next = 0;
    // Items by object path. Keys sort as text, so an item numbered 10 is listed before one
    // numbered 2.
    QMap<QString, Item> m_items;
    // Open prompts by prompt path, each with the path its item will get and the item itself.
    QMap<QString, QPair<QString, Item>> m_prompts;
    bool m_holdReads = false;
    QList<QDBusMessage> m_heldReads;
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("bus"), QStringLiteral("D-Bus address of the bus to serve on."),
                      QStringLiteral("address")});
    parser.addOption({QStringLiteral("ask-ms"),
                      QStringLiteral("A new item waits for a prompt that completes this long after it is shown."),
                      QStringLiteral("ms")});
    parser.addOption({QStringLiteral("dismiss"), QStringLiteral("Prompts end dismissed.")});
    parser.process(app);
    const QString address = parser.value(QStringLiteral("bus"));
    if (address.isEmpty() || address == QLatin1String("system")) {
        std::fprintf(stderr, "a private bus address is needed (--bus)\n");
        return 2;
    }
    // The types must be registered before the first call arrives, as Qt can neither pack nor
    // unpack them otherwise.
    qDBusRegisterMetaType<Secret>();
    qDBusRegisterMetaType<SecretsByItem>();
    qDBusRegisterMetaType<Attributes>();
    QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("standin"));
    if (!bus.isConnected()) {
        std::fprintf(stderr, "cannot connect to %s\n", qPrintable(address));
        return 1;
    }
    bool ok = false;
    const int askMs = parser.value(QStringLiteral("ask-ms")).toInt(&ok);
    // A missing or non-numeric --ask-ms leaves ok false and becomes -1, which means no prompts;
    // "--ask-ms 0" stays 0 and does prompt.
    Store store(bus, ok ? askMs : -1, parser.isSet(QStringLiteral("dismiss")));
    // The object is registered before the name is taken, so a client that waits for the name finds
    // the object already there. SubPath sends calls for all paths below the root to the Store as
    // well.
    if (!bus.registerVirtualObject(kRoot, &store, QDBusConnection::SubPath)
        || !bus.registerService(QStringLiteral("org.freedesktop.secrets"))) {
        std::fprintf(stderr, "cannot own org.freedesktop.secrets\n");
        return 1;
    }
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char line[64] = {};
        // One byte is left over so that the text always ends in a zero. Each read counts as one
        // command, judged by how it starts, so the sender should write one line at a time and wait
        // for its event.
        const ssize_t n = ::read(STDIN_FILENO, line, sizeof line - 1);
        if (n <= 0) {
            // At end of input the descriptor stays readable and the notifier would fire without
            // end. Turning it off stops that, while the bus service goes on.
            input.setEnabled(false);
            return;
        }
        if (QByteArray(line).startsWith("accept"))
            store.answerAll(true);
        else if (QByteArray(line).startsWith("dismiss"))
            store.answerAll(false);
        else if (QByteArray(line).startsWith("hold"))
            store.holdReads();
        else if (QByteArray(line).startsWith("give"))
            store.releaseReads(true);
        else if (QByteArray(line).startsWith("refuse"))
            store.releaseReads(false);
    });
    say("ready");
    return app.exec();
}
