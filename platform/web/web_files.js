// The program's files in the browser, run inside velmora.js before the
// program starts (linked with --pre-js, so it sees emscripten's FS).
//
// The program's current directory is /velmora, a folder kept in the
// browser's IndexedDB: SAVE MOVIE writes there and LOAD MOVIE lists and
// reads it, and it lasts across reloads. It is read from IndexedDB before
// the program starts. It is written back whenever a file there is made
// durable: the program's writer syncs each file and its directory (fsync),
// which emscripten turns into a sync of the folder to IndexedDB.
//
// Files the page opens for the program (Open, a drop, a link) go to
// /opened, in memory only.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/velmora');
  FS.mkdir('/opened');
  FS.mount(IDBFS, {}, '/velmora');
  addRunDependency('velmora-folder');
  FS.syncfs(true, function (error) {
    if (error) Module.printErr('velmora: the folder could not be read: ' + error);
    FS.chdir('/velmora');
    removeRunDependency('velmora-folder');
  });
});

Module.velmoraFiles = {
  // Puts bytes where the program can open them; returns the path.
  writeOpened: function (name, bytes) {
    const path = '/opened/' + name;
    FS.writeFile(path, bytes);
    return path;
  },
  // The names in the kept folder (for tests and the page).
  list: function () {
    return FS.readdir('/velmora').filter(function (n) { return n !== '.' && n !== '..'; });
  },
};
