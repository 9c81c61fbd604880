#pragma once

#include <QByteArray>
#include <QString>

// Per-user protection of small secrets (saved passwords). On Windows the
// data-protection interface of the current user; elsewhere the desktop's
// secret store (Secret Service), which keeps the secret and hands back an
// opaque handle. Nothing is ever kept in the clear or under a built-in key:
// with no store reachable, protect() fails.
class SecretStore
{
public:
    // True when a store answers; the reason otherwise.
    static bool isAvailable(QString* reason = nullptr);
    // The protected form of plain (opaque bytes), or false with a reason.
    static bool protect(const QByteArray& plain, QByteArray* protectedForm, QString* reason = nullptr);
    // Back to the plain bytes; false when the form is not ours or unreadable.
    static bool unprotect(const QByteArray& protectedForm, QByteArray* plain);
    // Drops what protect() stored for this form, where the store keeps it.
    static void forget(const QByteArray& protectedForm);
};
