#include "SecretStore.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>
#include <dpapi.h>

bool SecretStore::isAvailable(QString*)
{
    return true;
}

bool SecretStore::protect(const QByteArray& plain, QByteArray* protectedForm, QString* reason)
{
    DATA_BLOB in{DWORD(plain.size()), reinterpret_cast<BYTE*>(const_cast<char*>(plain.constData()))};
    DATA_BLOB out{0, nullptr};
    if (!CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
        if (reason)
            *reason = QStringLiteral("data protection failed");
        return false;
    }
    *protectedForm = QByteArray(reinterpret_cast<const char*>(out.pbData), int(out.cbData));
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
    SecureZeroMemory(out.pbData, out.cbData);
    LocalFree(out.pbData);
    return true;
}

void SecretStore::forget(const QByteArray&)
{
}

#elif defined(ORVO_HAVE_LIBSECRET)
#include <libsecret/secret.h>

#include <dlfcn.h>

#include <QRandomGenerator>

namespace {
// The form written to the caller is a random handle of this many bytes; the
// secret itself stays in the store under that handle.
const int kHandleBytes = 16;

// The library is opened at the first use of the store, not with the
// program: with the libraries it brings it would add to every start,
// though most starts read no saved password.
struct SecretLibrary {
    decltype(&secret_service_get_sync) serviceGet = nullptr;
    decltype(&secret_value_new) valueNew = nullptr;
    decltype(&secret_value_get) valueGet = nullptr;
    decltype(&secret_value_unref) valueUnref = nullptr;
    decltype(&secret_password_store_binary_sync) storeBinary = nullptr;
    decltype(&secret_password_lookup_binary_sync) lookupBinary = nullptr;
    decltype(&secret_password_clear_sync) clear = nullptr;
    decltype(&g_error_free) errorFree = nullptr;
    decltype(&g_object_unref) objectUnref = nullptr;
    QString missing;

    SecretLibrary()
    {
        void* handle = dlopen("libsecret-1.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            missing = QStringLiteral("the secret store library (libsecret-1.so.0) is not installed");
            return;
        }
        const bool all = take(handle, "secret_service_get_sync", &serviceGet)
            && take(handle, "secret_value_new", &valueNew) && take(handle, "secret_value_get", &valueGet)
            && take(handle, "secret_value_unref", &valueUnref)
            && take(handle, "secret_password_store_binary_sync", &storeBinary)
            && take(handle, "secret_password_lookup_binary_sync", &lookupBinary)
            && take(handle, "secret_password_clear_sync", &clear) && take(handle, "g_error_free", &errorFree)
            && take(handle, "g_object_unref", &objectUnref);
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

const SecretSchema* schema()
{
    static const SecretSchema s = {
        "com.dunmarsh.Orvo.SavedPassword", SECRET_SCHEMA_NONE,
        {{"handle", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, 0, 0, 0, 0, 0, 0, 0};
    return &s;
}

bool busReachable(QString* reason)
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        if (reason)
            *reason = QStringLiteral("no session bus");
        return false;
    }
    return true;
}
}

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
    lib->objectUnref(service);
    return true;
}

bool SecretStore::protect(const QByteArray& plain, QByteArray* protectedForm, QString* reason)
{
    if (!busReachable(reason))
        return false;
    const SecretLibrary* lib = library(reason);
    if (!lib)
        return false;
    QByteArray handle(kHandleBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(handle.data()), kHandleBytes / 4);
    const QByteArray handleText = handle.toHex();
    GError* error = nullptr;
    SecretValue* value = lib->valueNew(plain.constData(), plain.size(), "application/octet-stream");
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
    const gchar* bytes = lib->valueGet(value, &length);
    *plain = QByteArray(bytes, int(length));
    lib->valueUnref(value);
    return true;
}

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
