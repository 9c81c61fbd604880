/*
 * Keeps saved passwords with the platform: data protection on Windows, libsecret elsewhere when
 * built in, otherwise a refusal. On Windows the protected form is the encrypted secret itself;
 * with libsecret it is a random handle under which the store holds the secret. The plain calls
 * answer before they return. The later ones, but for forgetLater, return a Request and send their
 * answer through tell() to the application's thread. With libsecret they run on one GLib thread,
 * where the last callback frees the call's record. unprotect and forget need the form that protect
 * gave.
 */
#include <QtGlobal>

// GLib's structs have members named signals, which Qt's keyword macro would
// rename: GLib comes before any Qt header that has the macro.
#if defined(ORVO_HAVE_LIBSECRET) && !defined(Q_OS_WIN)
#include <libsecret/secret.h>
#endif

#include "SecretStore.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <atomic>

// Shared by the Request, the call under way and the queued answer, so it lives until the last of
// them lets go. The flags are atomic because these may be on different threads.
struct SecretStore::Request::State {
    std::atomic<bool> cancelled{false};
    std::atomic<bool> finished{false};
    // The call's GCancellable where libsecret runs it, with its two uses.
    void* cancellable = nullptr;
    // Plain function pointers and a void pointer keep GLib's types out of this struct, which every
    // build compiles. All three stay null for a request that never reaches libsecret; cancel()
    // then only sets the flag.
    void (*cancelIt)(void*) = nullptr;
    void (*release)(void*) = nullptr;
    ~State()
    {
        if (cancellable && release)
            release(cancellable);
    }
};

// The exchange lets only the first call through, so cancelIt runs at most once. Setting the flag
// is what holds the answer back in tell(); cancelIt merely ends the store's work sooner. A
// callback that has already begun is not stopped.
void SecretStore::Request::cancel()
{
    if (!m_state || m_state->cancelled.exchange(true))
        return;
    if (m_state->cancellable && m_state->cancelIt)
        m_state->cancelIt(m_state->cancellable);
}

// False for a request without state, after cancel(), and already inside the callback, since tell()
// sets finished before it runs f.
bool SecretStore::Request::pending() const
{
    return m_state && !m_state->finished && !m_state->cancelled;
}

namespace {
using State = SecretStore::Request::State;

// Runs f on the application's thread, unless the request was cancelled or
// the receiver has gone by then.
void tell(const std::shared_ptr<State>& state, const QPointer<QObject>& receiver, std::function<void()> f)
{
    QObject* app = QCoreApplication::instance();
    if (!app)
        return;
    // Queued even when the caller is on the application's thread, so a callback never runs inside
    // the call that asked for it. The flag and the receiver are tested when the event is handled,
    // not when it is posted, so a cancel or a deletion in between still counts.
    QMetaObject::invokeMethod(
        app,
        [state, receiver, f] {
            state->finished = true;
            if (!state->cancelled && receiver)
                f();
        },
        Qt::QueuedConnection);
}
} // namespace

#ifdef Q_OS_WIN
#include <windows.h>
#include <dpapi.h>

// Data protection is part of the system, so there is nothing to look for and the reason is left
// untouched.
bool SecretStore::isAvailable(QString*)
{
    return true;
}

bool SecretStore::protect(const QByteArray& plain, QByteArray* protectedForm, QString* reason)
{
    // DATA_BLOB has no const pointer, hence the cast; the input is only read.
    DATA_BLOB in{DWORD(plain.size()), reinterpret_cast<BYTE*>(const_cast<char*>(plain.constData()))};
    DATA_BLOB out{0, nullptr};
    // With the UI forbidden the call fails where it would otherwise have to ask the user
    // something.
    if (!CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
        if (reason)
            *reason = QStringLiteral("data protection failed");
        return false;
    }
    *protectedForm = QByteArray(reinterpret_cast<const char*>(out.pbData), int(out.cbData));
    // The system allocated this buffer, and the caller must give it back with LocalFree once it is
    // copied.
    LocalFree(out.pbData);
    return true;
}

bool SecretStore::unprotect(const QByteArray& protectedForm, QByteArray* plain)
{
    DATA_BLOB in{DWORD(protectedForm.size()),
                 reinterpret_cast<BYTE*>(const_cast<char*>(protectedForm.constData()))};
    DATA_BLOB out{0, nullptr};
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return false;
    *plain = QByteArray(reinterpret_cast<const char*>(out.pbData), int(out.cbData));
    // The buffer holds the password in the clear, so it is overwritten before it goes back to the
    // heap.
    SecureZeroMemory(out.pbData, out.cbData);
    LocalFree(out.pbData);
    return true;
}

// Nothing to remove: the protected form carries the secret itself, and protect() keeps no other
// copy.
void SecretStore::forget(const QByteArray&)
{
}

#elif defined(ORVO_HAVE_LIBSECRET)
#include <dlfcn.h>

#include <thread>

#include <QRandomGenerator>

namespace {
// The form written to the caller is a random handle of this many bytes; the
// secret itself stays in the store under that handle.
const int kHandleBytes = 16;

// The library is opened at the first use of the store, not with the
// program: with the libraries it brings it would add to every start,
// though most starts read no saved password.
struct SecretLibrary {
    // decltype takes each pointer's type from the header without linking to the function, so a
    // call through it is checked like a direct one. Each pointer needs a matching take() in the
    // constructor, or it stays null while the library counts as loaded.
    decltype(&secret_service_get_sync) serviceGet = nullptr;
    decltype(&secret_value_new) valueNew = nullptr;
    decltype(&secret_value_get) valueGet = nullptr;
    decltype(&secret_value_unref) valueUnref = nullptr;
    decltype(&secret_password_store_binary_sync) storeBinary = nullptr;
    decltype(&secret_password_lookup_binary_sync) lookupBinary = nullptr;
    decltype(&secret_password_clear_sync) clear = nullptr;
    decltype(&g_error_free) errorFree = nullptr;
    decltype(&g_object_unref) objectUnref = nullptr;
    // The asynchronous calls and the GLib loop of the store's own thread.
    decltype(&secret_service_get) serviceGetAsync = nullptr;
    decltype(&secret_service_get_finish) serviceGetFinish = nullptr;
    decltype(&secret_password_store_binary) storeAsync = nullptr;
    decltype(&secret_password_store_finish) storeFinish = nullptr;
    decltype(&secret_password_lookup) lookupAsync = nullptr;
    decltype(&secret_password_lookup_binary_finish) lookupFinish = nullptr;
    decltype(&secret_password_clear) clearAsync = nullptr;
    decltype(&secret_password_clear_finish) clearFinish = nullptr;
    decltype(&g_main_context_new) contextNew = nullptr;
    decltype(&g_main_context_push_thread_default) pushDefault = nullptr;
    decltype(&g_main_context_invoke_full) invokeFull = nullptr;
    decltype(&g_main_loop_new) loopNew = nullptr;
    decltype(&g_main_loop_run) loopRun = nullptr;
    decltype(&g_cancellable_new) cancellableNew = nullptr;
    decltype(&g_cancellable_cancel) cancellableCancel = nullptr;
    // Empty once everything was found; library() hands out the table only then.
    QString missing;

    SecretLibrary()
    {
        // RTLD_NOW makes a library with unresolved symbols fail here and not at some later call.
        // The handle is never closed, as the pointers are used until the process ends.
        void* handle = dlopen("libsecret-1.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            missing = QStringLiteral("the secret store library (libsecret-1.so.0) is not installed");
            return;
        }
        // The chain stops at the first name not found, so lacking holds exactly that one. The g_
        // names are found through the same handle because dlsym also searches the libraries this
        // one depends on.
        const bool all = take(handle, "secret_service_get_sync", &serviceGet)
            && take(handle, "secret_value_new", &valueNew) && take(handle, "secret_value_get", &valueGet)
            && take(handle, "secret_value_unref", &valueUnref)
            && take(handle, "secret_password_store_binary_sync", &storeBinary)
            && take(handle, "secret_password_lookup_binary_sync", &lookupBinary)
            && take(handle, "secret_password_clear_sync", &clear) && take(handle, "g_error_free", &errorFree)
            && take(handle, "g_object_unref", &objectUnref)
            && take(handle, "secret_service_get", &serviceGetAsync)
            && take(handle, "secret_service_get_finish", &serviceGetFinish)
            && take(handle, "secret_password_store_binary", &storeAsync)
            && take(handle, "secret_password_store_finish", &storeFinish)
            && take(handle, "secret_password_lookup", &lookupAsync)
            && take(handle, "secret_password_lookup_binary_finish", &lookupFinish)
            && take(handle, "secret_password_clear", &clearAsync)
            && take(handle, "secret_password_clear_finish", &clearFinish)
            && take(handle, "g_main_context_new", &contextNew)
            && take(handle, "g_main_context_push_thread_default", &pushDefault)
            && take(handle, "g_main_context_invoke_full", &invokeFull) && take(handle, "g_main_loop_new", &loopNew)
            && take(handle, "g_main_loop_run", &loopRun) && take(handle, "g_cancellable_new", &cancellableNew)
            && take(handle, "g_cancellable_cancel", &cancellableCancel);
        if (!all)
            missing = QStringLiteral("the secret store library lacks %1").arg(QString::fromUtf8(lacking));
    }

    template <typename F>
    bool take(void* handle, const char* name, F* to)
    {
        *to = reinterpret_cast<F>(dlsym(handle, name));
        if (!*to)
            lacking = name;
        return *to != nullptr;
    }

    const char* lacking = "";
};

// The table is loaded once, at the first call, and C++ makes that safe across threads. A failure
// is kept as well: a library installed later is found only after a restart. Callbacks call this
// again without a null check, since they run only after a successful load.
const SecretLibrary* library(QString* reason)
{
    static const SecretLibrary lib;
    if (!lib.missing.isEmpty()) {
        if (reason)
            *reason = lib.missing;
        return nullptr;
    }
    return &lib;
}

// Every store, lookup and clear goes through this schema and its one attribute, handle. With
// SECRET_SCHEMA_NONE the schema's name is matched too, so changing the name or the attribute would
// leave secrets saved earlier out of reach. The null entry ends the attribute list.
const SecretSchema* schema()
{
    static const SecretSchema s = {
        "com.dunmarsh.Orvo.SavedPassword", SECRET_SCHEMA_NONE,
        {{"handle", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, 0, 0, 0, 0, 0, 0, 0};
    return &s;
}

// Looks only at the variable, where unset and empty count alike, and connects to nothing. True
// therefore does not mean that a secret service answers.
bool busReachable(QString* reason)
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        if (reason)
            *reason = QStringLiteral("no session bus");
        return false;
    }
    return true;
}

// The store's own thread runs a GLib loop of its own, where every
// asynchronous call starts and ends, whatever loop the window's thread
// runs. It lives as long as the process.
void onWorker(const SecretLibrary* lib, std::function<void()> f)
{
    // Made once, by the first call. Functions handed over before the thread reaches its loop wait
    // in the context until it runs.
    static GMainContext* const context = [lib] {
        GMainContext* c = lib->contextNew();
        std::thread([lib, c] {
            // GLib delivers an asynchronous result to the default context of the thread that
            // started the call. Without this push the callbacks would go to the global context,
            // which this thread does not run.
            lib->pushDefault(c);
            lib->loopRun(lib->loopNew(c, FALSE));
        }).detach();
        return c;
    }();
    // The function is moved to the heap because it runs after onWorker() has returned.
    // G_SOURCE_REMOVE makes it run once, and the last argument deletes it afterwards.
    lib->invokeFull(
        context, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        new std::function<void()>(std::move(f)), [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

std::shared_ptr<State> newState(const SecretLibrary* lib)
{
    auto state = std::make_shared<State>();
    state->cancellable = lib->cancellableNew();
    // A lambda that becomes a plain function pointer cannot capture, so both fetch the library
    // table again instead of using lib.
    state->cancelIt = [](void* c) { library(nullptr)->cancellableCancel(static_cast<GCancellable*>(c)); };
    state->release = [](void* c) { library(nullptr)->objectUnref(c); };
    return state;
}

// Takes over the error and frees it, so the caller must not touch it afterwards. The text is
// copied first. The fallback serves a null error or a null message; an empty message comes back
// empty.
QString errorText(const SecretLibrary* lib, GError* error, const char* otherwise)
{
    const QString text = QString::fromUtf8(error && error->message ? error->message : otherwise);
    if (error)
        lib->errorFree(error);
    return text;
}

// Filled as 32-bit words from the system's random source: 16 / 4 gives four words. kHandleBytes
// has to stay a multiple of 4, or the last bytes would be left uninitialized. Randomness keeps
// handles apart, since storing under a handle already in use would replace the secret there.
QByteArray newHandle()
{
    QByteArray handle(kHandleBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(handle.data()), kHandleBytes / 4);
    return handle;
}

// What a call needs until its callback, passed through GLib as a bare pointer. The callback takes
// it back into a unique_ptr. Its own hold on the state keeps the cancellable alive even if the
// caller drops the Request.
struct CheckCall {
    std::shared_ptr<State> state;
    QPointer<QObject> receiver;
    std::function<void(bool, const QString&)> done;
};

struct LookupCall {
    std::shared_ptr<State> state;
    QPointer<QObject> receiver;
    std::function<void(bool, const QByteArray&, const QString&)> done;
};

// Passes through two callbacks, the store's and then the read-back's. The handle is made before
// the first step, as both look under it and it becomes the caller's protected form.
struct StoreCall {
    std::shared_ptr<State> state;
    QPointer<QObject> receiver;
    std::function<void(bool, const QByteArray&, const QString&)> done;
    QByteArray plain;
    QByteArray handle;
};
}

// Tests in order of cost: the variable, the library, then the service itself. The last is a
// blocking call over the bus. No session or collection is asked for, so true does not promise that
// the store is unlocked.
bool SecretStore::isAvailable(QString* reason)
{
    if (!busReachable(reason))
        return false;
    const SecretLibrary* lib = library(reason);
    if (!lib)
        return false;
    GError* error = nullptr;
    SecretService* service = lib->serviceGet(SECRET_SERVICE_NONE, nullptr, &error);
    if (!service) {
        if (reason)
            *reason = QString::fromUtf8(error ? error->message : "no secret service");
        if (error)
            lib->errorFree(error);
        return false;
    }
    // Only the fact that the service answered matters, so the reference is dropped at once.
    lib->objectUnref(service);
    return true;
}

// Stores the secret under the hex text of a new handle, 16 bytes giving 32 characters, and returns
// the raw bytes. It may block while the user is asked to unlock the store. protectedForm is
// written only on success.
bool SecretStore::protect(const QByteArray& plain, QByteArray* protectedForm, QString* reason)
{
    if (!busReachable(reason))
        return false;
    const SecretLibrary* lib = library(reason);
    if (!lib)
        return false;
    const QByteArray handle = newHandle();
    const QByteArray handleText = handle.toHex();
    GError* error = nullptr;
    SecretValue* value = lib->valueNew(plain.constData(), plain.size(), "application/octet-stream");
    // The attributes are name and value pairs that must end in a null pointer, the last argument
    // here and in the other calls of this kind.
    const gboolean ok = lib->storeBinary(schema(), SECRET_COLLECTION_DEFAULT, "Orvo saved password", value,
                                         nullptr, &error, "handle", handleText.constData(), nullptr);
    lib->valueUnref(value);
    if (!ok) {
        if (reason)
            *reason = QString::fromUtf8(error ? error->message : "store refused");
        if (error)
            lib->errorFree(error);
        return false;
    }
    *protectedForm = handle;
    return true;
}

// A form of any size but kHandleBytes cannot be a handle and is turned away before the library is
// loaded. A secret that is not there and a store that fails both give false.
bool SecretStore::unprotect(const QByteArray& protectedForm, QByteArray* plain)
{
    if (protectedForm.size() != kHandleBytes || !busReachable(nullptr))
        return false;
    const SecretLibrary* lib = library(nullptr);
    if (!lib)
        return false;
    const QByteArray handleText = protectedForm.toHex();
    GError* error = nullptr;
    SecretValue* value =
        lib->lookupBinary(schema(), nullptr, &error, "handle", handleText.constData(), nullptr);
    if (error)
        lib->errorFree(error);
    if (!value)
        return false;
    gsize length = 0;
    // The length comes from the store because a secret may hold zero bytes, which would cut a
    // plain C string short.
    const gchar* bytes = lib->valueGet(value, &length);
    *plain = QByteArray(bytes, int(length));
    lib->valueUnref(value);
    return true;
}

// Best effort: neither an error nor a handle unknown to the store is reported.
void SecretStore::forget(const QByteArray& protectedForm)
{
    if (protectedForm.size() != kHandleBytes || !busReachable(nullptr))
        return;
    const SecretLibrary* lib = library(nullptr);
    if (!lib)
        return;
    const QByteArray handleText = protectedForm.toHex();
    lib->clear(schema(), nullptr, nullptr, "handle", handleText.constData(), nullptr);
}

// The quick test before a later call: it may load the library but never contacts the service, so
// the real answer can still be a failure.
bool SecretStore::mayBeAvailable(QString* reason)
{
    return busReachable(reason) && library(reason);
}

SecretStore::Request SecretStore::checkLater(QObject* receiver, std::function<void(bool, const QString&)> done)
{
    Request request;
    QString reason;
    const SecretLibrary* lib = mayBeAvailable(&reason) ? library(nullptr) : nullptr;
    if (!lib) {
        request.m_state = std::make_shared<State>();
        // Even a failure known at once goes through the queue, so the caller holds the Request
        // before done runs.
        tell(request.m_state, receiver, [done, reason] { done(false, reason); });
        return request;
    }
    request.m_state = newState(lib);
    auto* call = new CheckCall{request.m_state, receiver, std::move(done)};
    // From here the record belongs to the worker. A cancelled call also ends in the callback, with
    // an error, so the record is freed on that path too.
    onWorker(lib, [lib, call] {
        lib->serviceGetAsync(
            SECRET_SERVICE_NONE, static_cast<GCancellable*>(call->state->cancellable),
            [](GObject*, GAsyncResult* result, gpointer data) {
                std::unique_ptr<CheckCall> call(static_cast<CheckCall*>(data));
                const SecretLibrary* lib = library(nullptr);
                GError* error = nullptr;
                SecretService* service = lib->serviceGetFinish(result, &error);
                const bool ok = service != nullptr;
                const QString reason = ok ? QString() : errorText(lib, error, "no secret service");
                if (service)
                    lib->objectUnref(service);
                else if (ok && error)
                    lib->errorFree(error);
                // Copied out because the record is freed when this callback returns, before the
                // queued answer runs.
                auto done = call->done;
                tell(call->state, call->receiver, [done, ok, reason] { done(ok, reason); });
            },
            call);
    });
    return request;
}

// Stores, then looks the handle up again, and reports success only when the second step finds it.
// Both steps share one cancellable, so a cancel ends whichever is under way.
SecretStore::Request SecretStore::protectLater(const QByteArray& plain, QObject* receiver,
                                               std::function<void(bool, const QByteArray&, const QString&)> done)
{
    Request request;
    QString reason;
    const SecretLibrary* lib = mayBeAvailable(&reason) ? library(nullptr) : nullptr;
    if (!lib) {
        request.m_state = std::make_shared<State>();
        tell(request.m_state, receiver, [done, reason] { done(false, QByteArray(), reason); });
        return request;
    }
    request.m_state = newState(lib);
    auto* call = new StoreCall{request.m_state, receiver, std::move(done), plain, newHandle()};
    onWorker(lib, [lib, call] {
        SecretValue* value = lib->valueNew(call->plain.constData(), call->plain.size(), "application/octet-stream");
        // The value holds its own copy now.
        call->plain.fill('\0');
        const QByteArray handleText = call->handle.toHex();
        lib->storeAsync(
            schema(), SECRET_COLLECTION_DEFAULT, "Orvo saved password", value,
            static_cast<GCancellable*>(call->state->cancellable),
            [](GObject*, GAsyncResult* result, gpointer data) {
                // Left as a bare pointer, since on success the record passes on to the lookup
                // below; only the failing branch takes ownership.
                auto* call = static_cast<StoreCall*>(data);
                const SecretLibrary* lib = library(nullptr);
                GError* error = nullptr;
                if (!lib->storeFinish(result, &error)) {
                    std::unique_ptr<StoreCall> ended(call);
                    const QString reason = errorText(lib, error, "the store refused");
                    auto done = call->done;
                    tell(call->state, call->receiver, [done, reason] { done(false, QByteArray(), reason); });
                    return;
                }
                if (error)
                    lib->errorFree(error);
                // A question its user dismissed also ends as stored: only
                // reading it back tells whether the store kept it.
                const QByteArray handleText = call->handle.toHex();
                lib->lookupAsync(
                    schema(), static_cast<GCancellable*>(call->state->cancellable),
                    [](GObject*, GAsyncResult* result, gpointer data) {
                        std::unique_ptr<StoreCall> call(static_cast<StoreCall*>(data));
                        const SecretLibrary* lib = library(nullptr);
                        GError* error = nullptr;
                        SecretValue* value = lib->lookupFinish(result, &error);
                        // Finding a value is enough; its bytes are not compared with what was
                        // stored.
                        const bool ok = value != nullptr;
                        if (value)
                            lib->valueUnref(value);
                        // A lookup that finds nothing sets no error, and errorText() then gives
                        // the text about the dismissed question.
                        const QString reason =
                            ok ? QString() : errorText(lib, error, "the store did not keep it (its question was dismissed)");
                        if (ok && error)
                            lib->errorFree(error);
                        auto done = call->done;
                        const QByteArray form = ok ? call->handle : QByteArray();
                        tell(call->state, call->receiver, [done, ok, form, reason] { done(ok, form, reason); });
                    },
                    call, "handle", handleText.constData(), nullptr);
            },
            call, "handle", handleText.constData(), nullptr);
        // The store call holds its own reference to the value, so this one can go while the call
        // is still running.
        lib->valueUnref(value);
    });
    return request;
}

// The answer has three forms: true with the secret, false with a text when the store failed, and
// false with an empty text when there is no such secret.
SecretStore::Request SecretStore::unprotectLater(const QByteArray& protectedForm, QObject* receiver,
                                                 std::function<void(bool, const QByteArray&, const QString&)> done)
{
    Request request;
    const SecretLibrary* lib =
        protectedForm.size() == kHandleBytes && mayBeAvailable() ? library(nullptr) : nullptr;
    if (!lib) {
        request.m_state = std::make_shared<State>();
        // A malformed form or an unavailable store gives the same answer as a missing secret,
        // without a reason.
        tell(request.m_state, receiver, [done] { done(false, QByteArray(), QString()); });
        return request;
    }
    request.m_state = newState(lib);
    auto* call = new LookupCall{request.m_state, receiver, std::move(done)};
    const QByteArray handleText = protectedForm.toHex();
    onWorker(lib, [lib, call, handleText] {
        lib->lookupAsync(
            schema(), static_cast<GCancellable*>(call->state->cancellable),
            [](GObject*, GAsyncResult* result, gpointer data) {
                std::unique_ptr<LookupCall> call(static_cast<LookupCall*>(data));
                const SecretLibrary* lib = library(nullptr);
                GError* error = nullptr;
                SecretValue* value = lib->lookupFinish(result, &error);
                // No value and no error: the store has no such secret.
                QString failure;
                if (error) {
                    failure = errorText(lib, error, "the store failed");
                    // An empty text would read as no such secret, so an error without words is
                    // given some.
                    if (failure.isEmpty())
                        failure = QStringLiteral("the store failed");
                }
                QByteArray plain;
                if (value) {
                    gsize length = 0;
                    const gchar* bytes = lib->valueGet(value, &length);
                    plain = QByteArray(bytes, int(length));
                    lib->valueUnref(value);
                }
                // Taken from the value and not from the bytes, so an empty saved password still
                // counts as found.
                const bool ok = value != nullptr;
                auto done = call->done;
                tell(call->state, call->receiver, [done, ok, plain, failure] { done(ok, plain, failure); });
            },
            call, "handle", handleText.constData(), nullptr);
    });
    return request;
}

// Nobody waits for the result: there is no Request, no receiver and no cancellable.
void SecretStore::forgetLater(const QByteArray& protectedForm)
{
    if (protectedForm.size() != kHandleBytes || !mayBeAvailable())
        return;
    const SecretLibrary* lib = library(nullptr);
    const QByteArray handleText = protectedForm.toHex();
    onWorker(lib, [lib, handleText] {
        lib->clearAsync(
            schema(), nullptr,
            [](GObject*, GAsyncResult* result, gpointer) {
                GError* error = nullptr;
                // Finished only to collect the error, which has to be freed even though it is not
                // reported.
                library(nullptr)->clearFinish(result, &error);
                if (error)
                    library(nullptr)->errorFree(error);
            },
            nullptr, "handle", handleText.constData(), nullptr);
    });
}

#else
// No store on this build: remembering passwords is unavailable.
bool SecretStore::isAvailable(QString* reason)
{
    if (reason)
        *reason = QStringLiteral("built without a secret store");
    return false;
}

bool SecretStore::protect(const QByteArray&, QByteArray*, QString* reason)
{
    // isAvailable() is false in this build, so this refuses and fills in the reason.
    return isAvailable(reason);
}

bool SecretStore::unprotect(const QByteArray&, QByteArray*)
{
    return false;
}

void SecretStore::forget(const QByteArray&)
{
}
#endif

#if !defined(ORVO_HAVE_LIBSECRET) || defined(Q_OS_WIN)
// These versions serve both Windows and builds without a store. isAvailable() contacts nothing in
// either, so it can stand in for the quick test.
bool SecretStore::mayBeAvailable(QString* reason)
{
    return isAvailable(reason);
}

SecretStore::Request SecretStore::checkLater(QObject* receiver, std::function<void(bool, const QString&)> done)
{
    Request request;
    request.m_state = std::make_shared<State>();
    QString reason;
    const bool ok = isAvailable(&reason);
    // The result is known already but is still queued, so callers see the same order of events as
    // with libsecret.
    tell(request.m_state, receiver, [done, ok, reason] { done(ok, reason); });
    return request;
}

SecretStore::Request SecretStore::protectLater(const QByteArray& plain, QObject* receiver,
                                               std::function<void(bool, const QByteArray&, const QString&)> done)
{
    // Data protection on Windows asks nobody: it is done at once.
    Request request;
    // The state has no cancellable: by the time the caller could cancel, the work is done and only
    // the callback can be held back.
    request.m_state = std::make_shared<State>();
    QByteArray form;
    QString reason;
    const bool ok = protect(plain, &form, &reason);
    tell(request.m_state, receiver, [done, ok, form, reason] { done(ok, form, reason); });
    return request;
}

SecretStore::Request SecretStore::unprotectLater(const QByteArray& protectedForm, QObject* receiver,
                                                 std::function<void(bool, const QByteArray&, const QString&)> done)
{
    // Data protection on Windows asks nobody: a form it cannot open is not ours.
    Request request;
    request.m_state = std::make_shared<State>();
    QByteArray plain;
    const bool ok = unprotect(protectedForm, &plain);
    // The text is empty on failure too, which callers read as no such secret.
    tell(request.m_state, receiver, [done, ok, plain] { done(ok, plain, QString()); });
    return request;
}

void SecretStore::forgetLater(const QByteArray& protectedForm)
{
    forget(protectedForm);
}
#endif
