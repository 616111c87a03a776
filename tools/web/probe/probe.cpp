// The browser build's probe: one small page that touches every piece of the platform the game
// relies on (WebGL 2, HTML5 input and visibility events, fetch, IndexedDB through IDBFS, C++
// exceptions, std::filesystem, Bullet's collision world, SQLite). deps.sh links it last, which
// makes emcc build every system library the game needs into the build's cache; opened in a
// browser it writes one line per check into <pre id="probe-results"> and sets the title to
// "probe: done" (or "probe: FAILED"), for a person or a headless browser to read.

#include <emscripten.h>
#include <emscripten/fetch.h>
#include <emscripten/html5.h>
#include <GLES3/gl3.h>

#include <btBulletCollisionCommon.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

namespace {

std::map<std::string, std::string> results;  // check name -> "ok: ..." or "FAIL: ..."
int pending = 0;                              // asynchronous checks still running

// Keyed by check name, so a second result under the same name replaces the first, and the page
// lists the checks sorted by name whatever order they finish in.
void Record(const std::string& name, bool ok, const std::string& detail) {
    results[name] = (ok ? "ok: " : "FAIL: ") + detail;
    std::printf("probe %s %s\n", name.c_str(), results[name].c_str());
}

// Called by whoever lowers pending. While other checks still run it does nothing, so the last one
// to finish writes the page, and the title says "done" only when each recorded line starts with
// "ok: ".
void PublishIfDone() {
    if (pending > 0) return;
    std::string text;
    bool allOk = true;
    for (const auto& [name, line] : results) {
        text += name + " " + line + "\n";
        allOk = allOk && line.rfind("ok: ", 0) == 0;
    }
    EM_ASM(
        {
            var pre = document.getElementById('probe-results');
            if (!pre) {
                pre = document.createElement('pre');
                pre.id = 'probe-results';
                document.body.appendChild(pre);
            }
            pre.textContent = UTF8ToString($0);
            document.title = $1 ? 'probe: done' : 'probe: FAILED';
        },
        text.c_str(), allOk);
}

// Runs a check that must not take the page down: whatever it throws is a failed check.
void Guarded(const std::string& name, const std::function<void()>& check) {
    // A check that returns normally has called Record itself, so only an exception needs a line
    // here; this is how a failed shader compile ends up as the webgl2 result.
    try {
        check();
    } catch (const std::exception& e) {
        Record(name, false, std::string("threw ") + e.what());
    }
}

// --- WebGL 2 -------------------------------------------------------------------------------

GLuint Compile(GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[512] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        throw std::runtime_error(std::string("shader: ") + log);
    }
    return shader;
}

void CheckWebGl2() {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.antialias = false;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#canvas", &attrs);
    // Valid handles are positive; zero or a negative result code means that no WebGL 2 context
    // could be had, and the gl calls below would have nothing to work on.
    if (context <= 0) {
        Record("webgl2", false, "emscripten_webgl_create_context returned " + std::to_string(context));
        return;
    }
    emscripten_webgl_make_context_current(context);
    const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const std::string glsl = reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
    // GL_RENDERER says only "WebKit WebGL"; the real one sits behind a debug extension.
    char renderer[256] = {};
    // GLctx is Emscripten's current context, so this has to come after the context was made
    // current. stringToUTF8 writes at most the given 256 bytes, terminator included.
    EM_ASM(
        {
            var ext = GLctx.getExtension('WEBGL_debug_renderer_info');
            var name = ext ? GLctx.getParameter(ext.UNMASKED_RENDERER_WEBGL) : GLctx.getParameter(GLctx.RENDERER);
            stringToUTF8(String(name), $0, $1);
        },
        renderer, sizeof renderer);
    const std::string rendererName = renderer;

    // An ES 3.00 shader pair drawing one full-screen triangle, read back through glReadPixels: the
    // context is not only there, it compiles our shader dialect and renders.
    const GLuint program = glCreateProgram();
    // No vertex buffer is needed: gl_VertexID 0, 1, 2 gives p = (0,0), (2,0), (0,2), and p * 2 - 1
    // gives the corners (-1,-1), (3,-1), (-1,3). That one triangle covers the whole clip square
    // from -1 to 1.
    glAttachShader(program, Compile(GL_VERTEX_SHADER, "#version 300 es\n"
                                                      "void main() {\n"
                                                      "  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));\n"
                                                      "  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);\n"
                                                      "}\n"));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER, "#version 300 es\n"
                                                        "precision mediump float;\n"
                                                        "uniform vec4 colour;\n"
                                                        "out vec4 fragment;\n"
                                                        "void main() { fragment = colour; }\n"));
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) throw std::runtime_error("program did not link");
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glViewport(0, 0, 64, 64);
    // Cleared to black first, so a draw that does nothing leaves red at 0 and fails the pixel
    // test.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program);
    glUniform4f(glGetUniformLocation(program, "colour"), 1.0f, 0.5f, 0.25f, 1.0f);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    unsigned char pixel[4] = {};
    glReadPixels(32, 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    // The colour (1, 0.5, 0.25) becomes about 255, 127.5 and 63.75 in 8 bits; the ranges 126 to
    // 129 and 62 to 65 allow for rounding and mediump arithmetic.
    const bool drawn = pixel[0] == 255 && pixel[1] >= 126 && pixel[1] <= 129 && pixel[2] >= 62 && pixel[2] <= 65;
    // glGetError hands back an error recorded by an earlier call, so this one query at the end
    // covers the calls above.
    Record("webgl2", version.find("WebGL 2.0") != std::string::npos && drawn && glGetError() == GL_NO_ERROR,
           version + " | " + glsl + " | renderer " + rendererName + " | pixel " + std::to_string(pixel[0]) +
               "," + std::to_string(pixel[1]) + "," + std::to_string(pixel[2]));
}

// --- HTML5 events --------------------------------------------------------------------------
// Synthetic events dispatched on the page reach the callbacks synchronously, so the check can
// tell registered from working.

int mouseDowns = 0, touchStarts = 0, visibilityChanges = 0;
long touchX = -1;

EM_BOOL OnMouseDown(int, const EmscriptenMouseEvent*, void*) {
    ++mouseDowns;
    return true;
}

EM_BOOL OnTouchStart(int, const EmscriptenTouchEvent* e, void*) {
    // targetX is measured from the canvas, not from the page, which is why the touch sent at
    // r.left + 7 has to arrive as 7 wherever the canvas lies.
    if (e->numTouches > 0) touchX = e->touches[0].targetX;
    ++touchStarts;
    return true;
}

EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent*, void*) {
    ++visibilityChanges;
    return true;
}

void CheckHtml5Events() {
    // The callbacks must be registered before the events are dispatched below. Each counter has to
    // end at exactly 1, so a callback that is registered but does not run fails the check, and so
    // does one that runs twice.
    const auto mouse = emscripten_set_mousedown_callback("#canvas", nullptr, true, OnMouseDown);
    const auto touch = emscripten_set_touchstart_callback("#canvas", nullptr, true, OnTouchStart);
    const auto visibility = emscripten_set_visibilitychange_callback(nullptr, true, OnVisibilityChange);
    EM_ASM({
        var canvas = document.getElementById('canvas');
        var r = canvas.getBoundingClientRect();
        canvas.dispatchEvent(new MouseEvent('mousedown', {clientX: r.left + 5, clientY: r.top + 5, bubbles: true}));
        var t = new Touch({identifier: 1, target: canvas, clientX: r.left + 7, clientY: r.top + 9});
        canvas.dispatchEvent(new TouchEvent('touchstart', {touches: [t], targetTouches: [t], changedTouches: [t],
                                                           bubbles: true, cancelable: true}));
        document.dispatchEvent(new Event('visibilitychange'));
    });
    Record("html5-events",
           mouse == EMSCRIPTEN_RESULT_SUCCESS && touch == EMSCRIPTEN_RESULT_SUCCESS &&
               visibility == EMSCRIPTEN_RESULT_SUCCESS && mouseDowns == 1 && touchStarts == 1 &&
               visibilityChanges == 1 && touchX == 7,
           "mousedown " + std::to_string(mouseDowns) + ", touchstart " + std::to_string(touchStarts) +
               " (x " + std::to_string(touchX) + "), visibilitychange " + std::to_string(visibilityChanges));
}

// --- fetch ---------------------------------------------------------------------------------

void Fetch(const char* url, void (*done)(emscripten_fetch_t*)) {
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    // One callback serves both outcomes, because a 404 arrives through onerror and still has to
    // record its result and lower pending.
    attr.onsuccess = done;
    attr.onerror = done;
    ++pending;
    emscripten_fetch(&attr, url);
}

void CheckFetch() {
    // The callback reads status and numBytes before it closes the fetch, since closing frees the
    // object. It captures nothing, which lets the lambda convert to the plain function pointer
    // that Fetch takes.
    Fetch("probe.html", [](emscripten_fetch_t* f) {
        Record("fetch", f->status == 200 && f->numBytes > 0,
               "GET probe.html: status " + std::to_string(f->status) + ", " + std::to_string(f->numBytes) + " bytes");
        emscripten_fetch_close(f);
        --pending;
        PublishIfDone();
    });
    Fetch("no-such-file.txt", [](emscripten_fetch_t* f) {
        Record("fetch-404", f->status == 404, "GET a missing file: status " + std::to_string(f->status));
        emscripten_fetch_close(f);
        --pending;
        PublishIfDone();
    });
}

// --- C++ exceptions, std::filesystem -------------------------------------------------------

void CheckExceptions() {
    std::string caught;
    try {
        throw std::runtime_error("thrown");
    } catch (const std::exception& e) {
        caught = e.what();
    }
    const char* mode =
#ifdef __wasm_exception_handling__
        "wasm";
#else
        "JavaScript";
#endif
    Record("exceptions", caught == "thrown", std::string(mode) + " exception handling, caught \"" + caught + "\"");
}

void CheckFilesystem() {
    namespace fs = std::filesystem;
    const fs::path root = "/tmp/probe-fs";
    fs::create_directories(root / "a" / "b");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before its size is taken.
    std::ofstream(root / "a" / "b" / "file.txt") << "twelve bytes";
    int entries = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) entries += entry.exists();
    const auto size = fs::file_size(root / "a" / "b" / "file.txt");
    fs::rename(root / "a" / "b" / "file.txt", root / "moved.txt");
    const bool moved = fs::exists(root / "moved.txt") && !fs::exists(root / "a" / "b" / "file.txt");
    const auto removed = fs::remove_all(root);
    // The walk finds a, a/b and file.txt but not the root itself, so 3 entries; the text "twelve
    // bytes" is 12 characters long. remove_all does count the root: root, a, b and moved.txt make
    // 4.
    Record("filesystem", entries == 3 && size == 12 && moved && removed == 4 && !fs::exists(root),
           std::to_string(entries) + " entries, file_size " + std::to_string(size) + ", rename " +
               (moved ? "ok" : "failed") + ", remove_all " + std::to_string(removed));
}

// --- Bullet --------------------------------------------------------------------------------

struct ThrowingRay : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    // Bullet calls this for an object the ray meets, so the ray must hit something for the
    // exception to be thrown; CheckBullet aims it at the sphere.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult&, bool) override {
        throw std::runtime_error("from a ray callback");
    }
};

void CheckBullet() {
    // The world keeps pointers to these three, so they are declared before it and destroyed after
    // it.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);

    btSphereShape sphere(1);
    btBoxShape box(btVector3(1, 1, 1));
    btCollisionObject target, left, right;
    // A sphere of radius 1 centred at z = -5 has its near side at z = -4, where the ray from the
    // origin down to z = -10 must land.
    target.setCollisionShape(&sphere);
    target.getWorldTransform().setOrigin(btVector3(0, 0, -5));
    left.setCollisionShape(&box);
    left.getWorldTransform().setOrigin(btVector3(10, 0, 0));
    right.setCollisionShape(&box);
    // The boxes reach 1 unit each way from their centres: left spans x 9 to 11 and right 10.5 to
    // 12.5, so they overlap by 0.5. The sphere is far from both, which leaves exactly one pair.
    right.getWorldTransform().setOrigin(btVector3(11.5f, 0.5f, 0));
    world.addCollisionObject(&target);
    world.addCollisionObject(&left);
    world.addCollisionObject(&right);

    btCollisionWorld::ClosestRayResultCallback ray(btVector3(0, 0, 0), btVector3(0, 0, -10));
    world.rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
    const bool hit = ray.hasHit() && ray.m_collisionObject == &target &&
                     std::abs(ray.m_hitPointWorld.z() + 4) < 1e-4f;

    world.performDiscreteCollisionDetection();
    const int pairs = dispatcher.getNumManifolds();
    int contacts = 0;
    for (int i = 0; i < pairs; ++i) contacts += dispatcher.getManifoldByIndexInternal(i)->getNumContacts();

    // An exception thrown by our callback must cross Bullet's frames to reach us.
    std::string crossed;
    try {
        ThrowingRay throwing(btVector3(0, 0, 0), btVector3(0, 0, -10));
        world.rayTest(throwing.m_rayFromWorld, throwing.m_rayToWorld, throwing);
    } catch (const std::exception& e) {
        crossed = e.what();
    }
    // The objects are destroyed before the world, since they were declared after it, so they are
    // taken out first; otherwise the world's destructor would go through dangling pointers.
    world.removeCollisionObject(&right);
    world.removeCollisionObject(&left);
    world.removeCollisionObject(&target);
    Record("bullet",
           hit && pairs == 1 && contacts > 0 && crossed == "from a ray callback" && sizeof(btScalar) == 4,
           "ray hit at z " + std::to_string(ray.m_hitPointWorld.z()) + ", " + std::to_string(pairs) +
               " overlapping pair, " + std::to_string(contacts) +
               " contacts, exception through rayTest " + (crossed.empty() ? "lost" : "caught") +
               ", btScalar " + std::to_string(sizeof(btScalar) * 8) + " bits");
}

// --- SQLite --------------------------------------------------------------------------------

struct Db {
    sqlite3* handle = nullptr;
    explicit Db(const std::string& file) { sqlite3_open_v2(file.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr); }
    ~Db() { sqlite3_close_v2(handle); }
    // The first column of the first row, or "error: ..." when the statement failed.
    std::string Query(const std::string& sql) {
        // A statement without rows gives an empty string, which is how callers tell that a write
        // succeeded. Further rows are ignored as soon as a non-empty value is held.
        std::string value;
        char* error = nullptr;
        const int rc = sqlite3_exec(handle, sql.c_str(),
            [](void* out, int, char** columns, char**) {
                auto& first = *static_cast<std::string*>(out);
                if (first.empty() && columns[0]) first = columns[0];
                return 0;
            },
            &value, &error);
        if (rc != SQLITE_OK) {
            value = "error: " + std::string(error ? error : sqlite3_errstr(rc));
            sqlite3_free(error);
        }
        return value;
    }
};

void CheckSqliteInMemory() {
    Db db(":memory:");
    db.Query("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)");
    db.Query("BEGIN; INSERT INTO prefs VALUES('money', '1000'); INSERT INTO prefs VALUES('gone', 'x'); COMMIT");
    // The rollback brings 'gone' back and drops 'rolled', so 'money' and 'gone' are the 2 rows
    // counted next.
    db.Query("BEGIN; DELETE FROM prefs WHERE key = 'gone'; INSERT INTO prefs VALUES('rolled', 'back'); ROLLBACK");
    const std::string count = db.Query("SELECT count(*) FROM prefs");
    const std::string money = db.Query("SELECT value FROM prefs WHERE key = 'money'");
    Record("sqlite-memory", count == "2" && money == "1000",
           std::string("SQLite ") + sqlite3_libversion() + ", threadsafe " + std::to_string(sqlite3_threadsafe()) +
               ", commit and rollback: " + count + " rows, money " + money);
}

// The store's own settings on a file, with and without exclusive locking, closed and opened
// again: what the journal mode really became, and whether the writes came back.
void CheckSqliteJournal(const std::string& name, const std::string& file, bool exclusive) {
    std::error_code ignored;
    // Files under /save come back from IndexedDB on a later load, and CREATE TABLE below has no IF
    // NOT EXISTS, so the database and its companion files must go first. The empty suffix is the
    // database itself.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(file + suffix, ignored);
    std::string mode, sync, writes;
    {
        Db db(file);
        // Comes before the switch to WAL: with exclusive locking already set at the first WAL
        // access, SQLite keeps its index in ordinary memory and needs no shared-memory file.
        if (exclusive) db.Query("PRAGMA locking_mode = EXCLUSIVE");
        mode = db.Query("PRAGMA journal_mode = WAL");
        sync = db.Query("PRAGMA synchronous = FULL; PRAGMA synchronous");
        db.Query("PRAGMA wal_autocheckpoint = 16; PRAGMA journal_size_limit = 65536");
        writes += db.Query("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)");
        // 40 writes go round 5 keys, so k4 is written for i = 4, 9 and so on up to 39. Its final
        // value is 200 letters followed by 39, and substr from position 201 reads back just the
        // 39.
        for (int i = 0; i < 40; ++i)
            writes += db.Query("INSERT INTO prefs(key, value) VALUES('k" + std::to_string(i % 5) + "', '" +
                               std::string(200, 'v') + std::to_string(i) +
                               "') ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    }
    const bool walLeft = std::filesystem::exists(file + "-wal");
    Db again(file);
    if (exclusive) again.Query("PRAGMA locking_mode = EXCLUSIVE");
    const std::string reopenedMode = again.Query("PRAGMA journal_mode");
    const std::string last = again.Query("SELECT substr(value, 201) FROM prefs WHERE key = 'k4'");
    const std::string integrity = again.Query("PRAGMA integrity_check");
    Record(name, mode == "wal" && writes.empty() && last == "39" && integrity == "ok",
           "journal_mode = WAL gave \"" + mode + "\", synchronous " + sync + ", writes " +
               (writes.empty() ? "ok" : writes) + ", after reopen: journal_mode " + reopenedMode + ", last value " +
               last + ", integrity " + integrity + (walLeft ? ", -wal file left after close" : ""));
}

// --- IndexedDB -----------------------------------------------------------------------------
// The save folder is mounted, loaded from IndexedDB, written and flushed back, and the flushed
// file is read from IndexedDB itself. A counter in it grows by one on every load of the page,
// which shows that a reload keeps it.
//
// Two stores in the save folder are left open, as a page that is closed never closes its
// database: one in plain WAL, one in WAL with exclusive locking. Each holds the number of the load
// that wrote it last, and the next load reads it back from what the flush left behind (the
// database and its -wal file, never checkpointed by a close).

int savedRuns = -1;
// Index 0 is plain WAL and index 1 exclusive; CheckLiveStore relies on that order for its i == 1
// test and for the result names.
sqlite3* liveStores[2] = {};
const char* const liveStoreFiles[2] = {"/save/live-wal.db", "/save/live-exclusive-wal.db"};

// A missing or unreadable file leaves 0, which CheckLiveStore takes for the first load.
int ReadRuns() {
    int runs = 0;
    std::ifstream("/save/runs.txt") >> runs;
    return runs;
}

std::string ExecText(sqlite3* db, const std::string& sql) {
    std::string value;
    char* error = nullptr;
    // Unlike in Db::Query, a later row overwrites an earlier one; the statements run through here
    // return a single row at most, and none at all gives an empty string.
    if (sqlite3_exec(db, sql.c_str(),
                     [](void* out, int, char** columns, char**) {
                         if (columns[0]) *static_cast<std::string*>(out) = columns[0];
                         return 0;
                     },
                     &value, &error) != SQLITE_OK) {
        value = std::string("error: ") + (error ? error : "?");
        sqlite3_free(error);
    }
    return value;
}

// Opens the live store I, checks that it holds the previous load's number, and writes this one's.
void CheckLiveStore(int i, int runs) {
    sqlite3*& db = liveStores[i];
    sqlite3_open_v2(liveStoreFiles[i], &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (i == 1) ExecText(db, "PRAGMA locking_mode = EXCLUSIVE");
    const std::string mode = ExecText(db, "PRAGMA journal_mode = WAL");
    ExecText(db, "PRAGMA synchronous = FULL; CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)");
    const std::string before = ExecText(db, "SELECT value FROM prefs WHERE key = 'load'");
    const std::string wrote = ExecText(db, "INSERT INTO prefs VALUES('load', '" + std::to_string(runs + 1) +
                                               "') ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    // On the third load runs is 2: the store must hold "2" from the load before, and gets "3". On
    // the first load, with runs 0, it must hold nothing.
    const bool kept = runs == 0 ? before.empty() : before == std::to_string(runs);
    Record(i == 0 ? "sqlite-idbfs-reload-wal" : "sqlite-idbfs-reload-exclusive-wal", mode == "wal" && kept && wrote.empty(),
           "journal_mode " + mode + ", this load found " + (before.empty() ? std::string("nothing") : "load " + before) +
               (runs == 0 ? " (first load)" : ", expected load " + std::to_string(runs)) + ", left open with load " +
               std::to_string(runs + 1) + " written");
}

// Called from JavaScript as each asynchronous step ends, with error 0 for success. Stage 0: the
// save folder has been loaded; the files are written and a flush starts. Stage 1: the flush is
// done; a read from IndexedDB starts. Stage 2: stored holds the number read back. Stages 0 and 1
// return early when all is well, so pending is lowered once, after stage 2 or after the first
// error.
extern "C" EMSCRIPTEN_KEEPALIVE void ProbeSaveLoaded(int stage, int error, int stored) {
    if (error) {
        Record("idbfs", false, "syncfs failed at stage " + std::to_string(stage) + " with " + std::to_string(error));
    } else if (stage == 0) {
        // The old number has to be read before the next line, since opening the file for writing
        // empties it. Stage 2 compares against the value kept here.
        savedRuns = ReadRuns();
        std::ofstream("/save/runs.txt") << savedRuns + 1;
        Guarded("sqlite-idbfs-wal", [] { CheckSqliteJournal("sqlite-idbfs-wal", "/save/prefs.db", false); });
        Guarded("sqlite-idbfs-exclusive-wal", [] { CheckSqliteJournal("sqlite-idbfs-exclusive-wal", "/save/exclusive.db", true); });
        for (int i = 0; i < 2; ++i) Guarded("sqlite-idbfs-reload", [i] { CheckLiveStore(i, savedRuns); });
        // false means from memory to IndexedDB. An error without an errno is passed on as 1, so it
        // is not mistaken for success.
        EM_ASM({ FS.syncfs(false, function(err) { _ProbeSaveLoaded(1, err ? (err.errno || 1) : 0, 0); }); });
        return;
    } else if (stage == 1) {
        // The flushed counter, read from IndexedDB itself rather than from the mounted folder.
        EM_ASM({
            var open = indexedDB.open('/save');
            open.onerror = function() { _ProbeSaveLoaded(2, -1, 0); };
            open.onsuccess = function() {
                // IDBFS names its database after the mount point and keys each record by the full
                // path, with the bytes in contents.
                var get = open.result.transaction(['FILE_DATA']).objectStore('FILE_DATA').get('/save/runs.txt');
                get.onerror = function() { _ProbeSaveLoaded(2, -2, 0); };
                get.onsuccess = function() {
                    var record = get.result;
                    // A missing record gives an empty text; parseInt then gives NaN and the || 0
                    // makes it 0, where stage 2 expects at least 1, so the check fails.
                    var text = record && record.contents ? new TextDecoder().decode(record.contents) : "";
                    open.result.close();
                    _ProbeSaveLoaded(2, 0, parseInt(text, 10) || 0);
                };
            };
        });
        return;
    } else {
        const bool db = std::filesystem::exists("/save/prefs.db");
        Record("idbfs", stored == savedRuns + 1 && db,
               "runs.txt as stored in IndexedDB: " + std::to_string(stored) + " (this is load " +
                   std::to_string(savedRuns + 1) + " of the page), prefs.db " + (db ? "kept" : "lost"));
    }
    --pending;
    PublishIfDone();
}

void CheckIdbfs() {
    ++pending;
    // true loads from IndexedDB into memory. Until that ends /save is empty, so the work on it
    // waits for stage 0 instead of following here.
    EM_ASM({
        FS.mkdir('/save');
        FS.mount(IDBFS, {}, '/save');
        FS.syncfs(true, function(err) { _ProbeSaveLoaded(0, err ? (err.errno || 1) : 0, 0); });
    });
}

}  // namespace

int main() {
    ++pending;  // the synchronous checks below, so no callback publishes before they are all in
    Guarded("webgl2", CheckWebGl2);
    Guarded("html5-events", CheckHtml5Events);
    Guarded("exceptions", CheckExceptions);
    Guarded("filesystem", CheckFilesystem);
    Guarded("bullet", CheckBullet);
    Guarded("sqlite-memory", CheckSqliteInMemory);
    // The same two runs on the in-memory file system under /tmp; set beside the sqlite-idbfs
    // results they help to tell a failure of the mounted folder from one of SQLite itself.
    Guarded("sqlite-memfs-wal", [] { CheckSqliteJournal("sqlite-memfs-wal", "/tmp/wal.db", false); });
    Guarded("sqlite-memfs-exclusive-wal", [] { CheckSqliteJournal("sqlite-memfs-exclusive-wal", "/tmp/exclusive.db", true); });
    CheckFetch();
    CheckIdbfs();
    // Gives up main's own count; if callbacks are still outstanding, PublishIfDone does nothing
    // now and the last of them writes the page.
    --pending;
    PublishIfDone();
}
