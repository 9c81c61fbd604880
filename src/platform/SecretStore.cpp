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

#include <QRandomGenerator>

namespace {
// The form written to the caller is a random handle of this many bytes; the
// secret itself stays in the store under that handle.
const int kHandleBytes = 16;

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
    GError* error = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
    if (!service) {
        if (reason)
            *reason = QString::fromUtf8(error ? error->message : "no secret service");
        if (error)
            g_error_free(error);
        return false;
    }
    g_object_unref(service);
    return true;
}

bool SecretStore::protect(const QByteArray& plain, QByteArray* protectedForm, QString* reason)
{
    if (!busReachable(reason))
        return false;
    QByteArray handle(kHandleBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(handle.data()), kHandleBytes / 4);
    const QByteArray handleText = handle.toHex();
    GError* error = nullptr;
    SecretValue* value = secret_value_new(plain.constData(), plain.size(), "application/octet-stream");
    const gboolean ok = secret_password_store_binary_sync(
        schema(), SECRET_COLLECTION_DEFAULT, "Orvo saved password", value, nullptr, &error,
        "handle", handleText.constData(), nullptr);
    secret_value_unref(value);
    if (!ok) {
        if (reason)
            *reason = QString::fromUtf8(error ? error->message : "store refused");
        if (error)
            g_error_free(error);
        return false;
    }
    *protectedForm = handle;
    return true;
}

bool SecretStore::unprotect(const QByteArray& protectedForm, QByteArray* plain)
{
    if (protectedForm.size() != kHandleBytes || !busReachable(nullptr))
        return false;
    const QByteArray handleText = protectedForm.toHex();
    GError* error = nullptr;
    SecretValue* value = secret_password_lookup_binary_sync(schema(), nullptr, &error, "handle",
                                                            handleText.constData(), nullptr);
    if (error)
        g_error_free(error);
    if (!value)
        return false;
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    *plain = QByteArray(bytes, int(length));
    secret_value_unref(value);
    return true;
}

void SecretStore::forget(const QByteArray& protectedForm)
{
    if (protectedForm.size() != kHandleBytes || !busReachable(nullptr))
        return;
    const QByteArray handleText = protectedForm.toHex();
    secret_password_clear_sync(schema(), nullptr, nullptr, "handle", handleText.constData(), nullptr);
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
