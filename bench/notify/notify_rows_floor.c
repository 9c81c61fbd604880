/* notify_rows_floor FILE COUNT FIRST-ID
 * The floor for storing pushes: COUNT rows of the notification table written
 * into the cache file FILE in one transaction, through the plain SQLite C
 * API, one prepared statement bound and stepped per row. The table is made
 * as the client makes it, when missing. Prints the nanoseconds from BEGIN to
 * the end of COMMIT (the disk's sync included). */
#include <sqlite3.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static long long now_ns(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

static int run(sqlite3 *db, const char *sql)
{
    char *err = NULL;
    if (sqlite3_exec(db, sql, NULL, NULL, &err) != SQLITE_OK) {
        fprintf(stderr, "notify_rows_floor: %s: %s\n", sql, err ? err : "?");
        sqlite3_free(err);
        return 0;
    }
    return 1;
}

int main(int argc, char **argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: notify_rows_floor FILE COUNT FIRST-ID\n");
        return 2;
    }
    const long count = strtol(argv[2], NULL, 10);
    const long long first = strtoll(argv[3], NULL, 10);
    sqlite3 *db = NULL;
    if (sqlite3_open(argv[1], &db) != SQLITE_OK) {
        fprintf(stderr, "notify_rows_floor: cannot open %s\n", argv[1]);
        return 1;
    }
    if (!run(db, "create table if not exists DT_SummaryNotify([accountID] INTEGER, [notifyID] BIGINT, "
                 "[notifyType] INTEGER, [notifyTitle] TEXT, [notifyContent] TEXT, [notifyTime] TEXT, "
                 "[needProcessFlag] CHAR DEFAULT (0), [unreadStatus] CHAR DEFAULT (0), "
                 "[processStatus] CHAR DEFAULT (0), [portraitPath] TEXT, PRIMARY KEY([accountID], [notifyID]))"))
        return 1;
    sqlite3_stmt *st = NULL;
    if (sqlite3_prepare_v2(db,
                           "insert or ignore into DT_SummaryNotify([accountID], [notifyID], [notifyType], "
                           "[notifyTitle], [notifyContent], [notifyTime], [needProcessFlag], [unreadStatus], "
                           "[processStatus], [portraitPath]) values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                           -1, &st, NULL) != SQLITE_OK) {
        fprintf(stderr, "notify_rows_floor: %s\n", sqlite3_errmsg(db));
        return 1;
    }
    const char *title = "System Message";
    const char *content = "Device went offline";
    const char *when = "2026-01-01 00:00:00";
    const char *portrait = ":/Img_Common/Images/General/devMessagePressed.png";
    const long long start = now_ns();
    if (!run(db, "BEGIN"))
        return 1;
    for (long i = 0; i < count; ++i) {
        sqlite3_bind_int64(st, 1, 4242);
        sqlite3_bind_int64(st, 2, first + i);
        sqlite3_bind_int64(st, 3, 0x2003);
        sqlite3_bind_text(st, 4, title, -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 5, content, -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 6, when, -1, SQLITE_STATIC);
        sqlite3_bind_int64(st, 7, 0);
        sqlite3_bind_int64(st, 8, 0);
        sqlite3_bind_int64(st, 9, 0);
        sqlite3_bind_text(st, 10, portrait, -1, SQLITE_STATIC);
        if (sqlite3_step(st) != SQLITE_DONE) {
            fprintf(stderr, "notify_rows_floor: %s\n", sqlite3_errmsg(db));
            return 1;
        }
        sqlite3_reset(st);
    }
    if (!run(db, "COMMIT"))
        return 1;
    const long long elapsed = now_ns() - start;
    sqlite3_finalize(st);
    sqlite3_close(db);
    printf("%lld\n", elapsed);
    return 0;
}
