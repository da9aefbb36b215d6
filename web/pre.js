// Runs before the game's main: the per-user folder on the browser's persistent store, read back first.
Module.preRun = Module.preRun || [];
Module.preRun.push(function() {
  var dir = "/user";
  ENV.VELMORA_USER_DIR = dir;
  ENV.VELMORA_ASSET_DIR = "/assets";
  try {
    FS.mkdir(dir);
    FS.mount(IDBFS, {}, dir);
    Module.vlStoreMounted = true;
    addRunDependency("vl-user-store");
    FS.syncfs(true, function(err) {
      if (err) console.warn("files: the browser's store could not be read: " + err);
      removeRunDependency("vl-user-store");
    });
  } catch (e) {
    console.warn("files: no persistent store in this page: " + e);
  }
});
