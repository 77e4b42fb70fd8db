/* A host written in C: it opens the module with dlopen and runs the steps
 * named on its command line, in order, then returns from main, so the
 * process exits with the library still open unless the last step closed it.
 *
 *   load, loadcom  ZOpLoadDllW / ZOpLoadDll as the demo user
 *   unload         ZOpUnLoadDll
 *   resize         CambiarTamano(800, 600)
 *   resizew        CambiarTamanoW("800", "600")
 *   resizew-bad    CambiarTamanoW("abc", "600")
 *   height         CambiarAltura(500)
 *   server         the six getServer functions
 *   dlclose        closes the library; a later step opens it again
 *   damage         damages a page of the demo database's NM_ECOPR table
 *
 * The host keeps its own account of whether the module is loaded and checks
 * each answer against it: a load is refused (0, and a message) while the
 * module is loaded or when its database is damaged, a resize while it is not
 * loaded is a message, a bad number is a message, runtime strings come back
 * with the count they had. Messages are read from standard error, where a
 * host without a window sees them. Exit status 0 when every step answered as
 * expected. Each run keeps its demo database in a fresh folder of its own. */
#define _XOPEN_SOURCE 700 /* nftw, mkdtemp, setenv */

#include "host/CNmECoPRExports.h"

#include <dlfcn.h>
#include <ftw.h>
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

struct Module {
    void* lib;
    int loaded;
    int damaged;
    __typeof__(ZOpLoadDll)* load;
    __typeof__(ZOpLoadDllW)* loadW;
    __typeof__(ZOpUnLoadDll)* unload;
    __typeof__(CambiarTamano)* resize;
    __typeof__(CambiarTamanoW)* resizeW;
    __typeof__(CambiarAltura)* height;
    __typeof__(getServerGuidNet)* guid;
    __typeof__(getServerNameNet)* name;
    __typeof__(getServerPublicT)* token;
    __typeof__(getServerGuidNetW)* guidW;
    __typeof__(getServerNameNetW)* nameW;
    __typeof__(getServerPublicTW)* tokenW;
};

static int fail(const char* step, const char* what)
{
    fprintf(stderr, "C host, step %s: %s\n", step, what);
    return 0;
}

/* Stores the entry point `name` into the function pointer at `to` (the way
 * POSIX hands functions out of dlsym). */
static void entry(struct Module* m, const char* name, void* to, int* ok)
{
    void* f = dlsym(m->lib, name);
    if (!f) {
        fprintf(stderr, "C host: the module lacks %s\n", name);
        *ok = 0;
    }
    memcpy(to, &f, sizeof f);
}

static int openModule(struct Module* m)
{
    int ok = 1;
    if (m->lib)
        return 1;
    m->lib = dlopen(CNMECOPR_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!m->lib) {
        fprintf(stderr, "C host: %s\n", dlerror());
        return 0;
    }
    entry(m, "ZOpLoadDll", &m->load, &ok);
    entry(m, "ZOpLoadDllW", &m->loadW, &ok);
    entry(m, "ZOpUnLoadDll", &m->unload, &ok);
    entry(m, "CambiarTamano", &m->resize, &ok);
    entry(m, "CambiarTamanoW", &m->resizeW, &ok);
    entry(m, "CambiarAltura", &m->height, &ok);
    entry(m, "getServerGuidNet", &m->guid, &ok);
    entry(m, "getServerNameNet", &m->name, &ok);
    entry(m, "getServerPublicT", &m->token, &ok);
    entry(m, "getServerGuidNetW", &m->guidW, &ok);
    entry(m, "getServerNameNetW", &m->nameW, &ok);
    entry(m, "getServerPublicTW", &m->tokenW, &ok);
    return ok;
}

/* Standard error of one step, caught in a file and echoed afterwards. */
struct Capture {
    FILE* file;
    int saved;
    char text[8192];
};

static void captureStart(struct Capture* c)
{
    fflush(stderr);
    c->file = tmpfile();
    c->saved = dup(STDERR_FILENO);
    c->text[0] = '\0';
    if (c->file && c->saved >= 0)
        dup2(fileno(c->file), STDERR_FILENO);
}

static void captureEnd(struct Capture* c)
{
    size_t n = 0;
    fflush(stderr);
    if (c->saved >= 0) {
        dup2(c->saved, STDERR_FILENO);
        close(c->saved);
    }
    if (c->file) {
        rewind(c->file);
        n = fread(c->text, 1, sizeof c->text - 1, c->file);
        c->text[n] = '\0';
        fclose(c->file);
    }
    fputs(c->text, stderr);
}

/* UTF-16 copy of an ASCII text into out (at most 63 characters). */
static const char16_t* utf16(const char* s, char16_t out[64])
{
    size_t i = 0;
    for (; s && s[i] && i < 63; ++i)
        out[i] = (char16_t)(unsigned char)s[i];
    out[i] = 0;
    return out;
}

/* A COM wide string: 32-bit byte length, the characters, a terminator. The
 * module's strings live on the C heap. */
static char16_t* comString(const char* s)
{
    const size_t n = strlen(s);
    const uint32_t bytes = (uint32_t)(n * sizeof(char16_t));
    unsigned char* block = malloc(sizeof bytes + (n + 1) * sizeof(char16_t));
    char16_t* chars;
    size_t i;
    if (!block)
        abort();
    memcpy(block, &bytes, sizeof bytes);
    chars = (char16_t*)(block + sizeof bytes);
    for (i = 0; i < n; ++i)
        chars[i] = (char16_t)(unsigned char)s[i];
    chars[n] = 0;
    return chars;
}

static void freeComString(char16_t* s)
{
    if (s)
        free((unsigned char*)s - sizeof(uint32_t));
}

/* A runtime string with one reference: count, length, characters. */
struct RuntimeString {
    int32_t count;
    int32_t length;
    char16_t chars[64];
};

static char16_t* runtimeString(struct RuntimeString* r, const char* s)
{
    r->count = 1;
    r->length = (int32_t)strlen(s);
    utf16(s, r->chars);
    return r->chars;
}

static int sameText(const char16_t* a, const char* b)
{
    size_t i = 0;
    if (!a)
        return 0;
    for (; b[i]; ++i)
        if (a[i] != (char16_t)(unsigned char)b[i])
            return 0;
    return a[i] == 0;
}

static int stepLoad(struct Module* m, const char* step, int com)
{
    char16_t password[64];
    struct Capture c;
    ZHandle screen;
    const int refused = m->loaded || m->damaged;
    utf16(getenv("ZORVIK_DEMO_PASSWORD"), password);
    captureStart(&c);
    if (com) {
        char16_t* t[8];
        char pw[64];
        size_t i;
        for (i = 0; password[i]; ++i)
            pw[i] = (char)password[i];
        pw[i] = '\0';
        t[0] = comString("SQLite");
        t[1] = comString("");
        t[2] = comString("");
        t[3] = comString("ANA");
        t[4] = comString(pw);
        t[5] = comString("1");
        t[6] = comString("");
        t[7] = comString("8.1.0;09/01/2018");
        screen = m->load(0, t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7]);
        for (i = 0; i < 8; ++i)
            freeComString(t[i]);
    } else {
        screen = m->loadW(0, u"SQLite", u"", u"", u"ANA", password, u"1", u"", u"8.1.0;09/01/2018");
    }
    captureEnd(&c);
    if (refused) {
        if (screen != 0)
            return fail(step, "a load that should be refused returned a window");
        if (!strstr(c.text, m->loaded ? "cargado" : "malformed"))
            return fail(step, "a refused load did not say why");
        return 1;
    }
    if (screen == 0)
        return fail(step, "no window handle");
    m->loaded = 1;
    return 1;
}

/* Calls a resize; when the module is not loaded, or the text is not a
 * number, a message containing `expected` must appear. */
static int stepResize(struct Module* m, const char* step, const char* width)
{
    struct Capture c;
    struct RuntimeString a, b;
    const char* expected = NULL;
    captureStart(&c);
    if (!strcmp(step, "resize"))
        m->resize(800, 600);
    else if (!strcmp(step, "height"))
        m->height(500);
    else
        m->resizeW(runtimeString(&a, width), runtimeString(&b, "600"));
    captureEnd(&c);
    if (width && (a.count != 1 || b.count != 1))
        return fail(step, "the runtime strings did not come back with their count");
    if (width && strcmp(width, "800") != 0)
        expected = width;
    else if (!m->loaded)
        expected = "cargado";
    if (expected && !strstr(c.text, expected))
        return fail(step, "no message about the failed resize");
    return 1;
}

static int stepServer(struct Module* m, const char* step)
{
    static const char* const texts[] = {"{0A43000A-B9B8-402E-8375-0BDCEF58F46E}", "ZNmECoPRBD.ZNmECoPR",
                                        "9d27e4b0a3f61c58"};
    void (*const com[])(ZComWideString*) = {m->guid, m->name, m->token};
    const char16_t* (*const wide[])(const char16_t**) = {m->guidW, m->nameW, m->tokenW};
    int i;
    for (i = 0; i < 3; ++i) {
        ZComWideString s = comString("previo");
        const char16_t* w = NULL;
        const char16_t* returned;
        com[i](&s); /* releases "previo" */
        if (!sameText(s, texts[i]))
            return fail(step, texts[i]);
        freeComString(s);
        returned = wide[i](&w);
        if (returned != w || !sameText(w, texts[i]))
            return fail(step, texts[i]);
    }
    return 1;
}

/* Overwrites the first page of the module's own table in the demo database,
 * as a disk fault would. The library must be closed (or never opened): its
 * connections would hold the page in their cache. */
static int stepDamage(struct Module* m, const char* step)
{
    char path[4096];
    sqlite3* db = NULL;
    sqlite3_stmt* st = NULL;
    sqlite3_int64 page = 0, pageSize = 0;
    unsigned char* junk;
    FILE* f;
    snprintf(path, sizeof path, "%s/demo.sqlite", getenv("ZORVIK_DATA_DIR"));
    if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE, NULL) == SQLITE_OK &&
        sqlite3_prepare_v2(db,
                           "SELECT (SELECT rootpage FROM sqlite_master WHERE name = 'NM_ECOPR'),"
                           " (SELECT page_size FROM pragma_page_size)",
                           -1, &st, NULL) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
        page = sqlite3_column_int64(st, 0);
        pageSize = sqlite3_column_int64(st, 1);
    }
    sqlite3_finalize(st);
    sqlite3_close(db); /* the last connection: the journal is folded in */
    if (page < 2 || pageSize <= 0)
        return fail(step, "no table NM_ECOPR in the demo database");
    f = fopen(path, "r+b");
    if (!f)
        return fail(step, "the demo database cannot be written");
    junk = malloc((size_t)pageSize);
    if (!junk)
        abort();
    memset(junk, 0xA5, (size_t)pageSize);
    fseek(f, (long)((page - 1) * pageSize), SEEK_SET);
    fwrite(junk, 1, (size_t)pageSize, f);
    free(junk);
    fclose(f);
    m->damaged = 1;
    return 1;
}

static int runStep(struct Module* m, const char* step)
{
    if (!strcmp(step, "dlclose")) {
        void* still;
        if (m->lib && dlclose(m->lib) != 0)
            return fail(step, dlerror());
        m->lib = NULL;
        still = dlopen(CNMECOPR_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
        if (still) {
            dlclose(still);
            return fail(step, "the library stayed in the process");
        }
        m->loaded = 0; /* closing the library unloads the module */
        return 1;
    }
    if (!strcmp(step, "damage"))
        return stepDamage(m, step);
    if (!openModule(m))
        return 0;
    if (!strcmp(step, "load") || !strcmp(step, "loadcom"))
        return stepLoad(m, step, step[4] == 'c');
    if (!strcmp(step, "unload")) {
        m->unload();
        m->loaded = 0;
        return 1;
    }
    if (!strcmp(step, "resize") || !strcmp(step, "height"))
        return stepResize(m, step, NULL);
    if (!strcmp(step, "resizew"))
        return stepResize(m, step, "800");
    if (!strcmp(step, "resizew-bad"))
        return stepResize(m, step, "abc");
    if (!strcmp(step, "server"))
        return stepServer(m, step);
    return fail(step, "unknown step");
}

static int removeEntry(const char* path, const struct stat* sb, int flag, struct FTW* ftw)
{
    (void)sb;
    (void)flag;
    (void)ftw;
    return remove(path);
}

int main(int argc, char** argv)
{
    struct Module m;
    char data[4096];
    const char* tmp = getenv("TMPDIR");
    int i, ok = 1;
    memset(&m, 0, sizeof m);
    snprintf(data, sizeof data, "%s/c-host-XXXXXX", tmp && *tmp ? tmp : "/tmp");
    if (!mkdtemp(data) || setenv("ZORVIK_DATA_DIR", data, 1) != 0)
        return fail("start", "no data folder");
    for (i = 1; i < argc && ok; ++i)
        ok = runStep(&m, argv[i]);
    /* Open files of a module still loaded may go: the folder's entries are
     * only names. */
    nftw(data, removeEntry, 8, FTW_DEPTH | FTW_PHYS);
    return ok ? 0 : 1;
}
