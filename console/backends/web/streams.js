// Descriptors 0 and 1 of a WebAssembly build, in place of the runtime's own:
// writes to 1 go to the layer's transcoding (streams.cpp); a read of 0
// waits, through Asyncify, for the page's typed bytes (Module.conRead) or,
// under Node, for the process's standard input, and hands the layer's
// decoded bytes to the C library. Every other descriptor is the runtime's.
mergeInto(LibraryManager.library, {
  $conRawInput: function (size) {
    if (Module["conRead"]) {
      return Promise.resolve(Module["conRead"](size)).then(function (bytes) {
        return bytes.subarray(0, size);
      });
    }
    var fs = require("fs");
    var raw = new Uint8Array(size);
    var n = 0;
    for (;;) {
      try {
        n = fs.readSync(0, raw, 0, size, null);
        break;
      } catch (e) {
        if (e.code === "EAGAIN") continue;
        n = 0;
        break;
      }
    }
    return Promise.resolve(raw.subarray(0, n));
  },

  fd_write__deps: ["$SYSCALLS"],
  fd_write: function (fd, iov, iovcnt, pnum) {
    try {
      var num = 0;
      if (fd === 1) {
        for (var i = 0; i < iovcnt; i++) {
          var ptr = HEAPU32[(iov + 8 * i) >> 2];
          var len = HEAPU32[(iov + 8 * i + 4) >> 2];
          if (len > 0) Module["_con_web_write"](ptr, len);
          num += len;
        }
      } else {
        num = SYSCALLS.doWritev(SYSCALLS.getStreamFromFD(fd), iov, iovcnt);
      }
      HEAPU32[pnum >> 2] = num;
      return 0;
    } catch (e) {
      if (typeof FS == "undefined" || !(e instanceof FS.ErrnoError)) throw e;
      return e.errno;
    }
  },

  fd_read__deps: ["$SYSCALLS", "$conRawInput"],
  fd_read: function (fd, iov, iovcnt, pnum) {
    if (fd !== 0) {
      try {
        HEAPU32[pnum >> 2] = SYSCALLS.doReadv(SYSCALLS.getStreamFromFD(fd), iov, iovcnt);
        return 0;
      } catch (e) {
        if (typeof FS == "undefined" || !(e instanceof FS.ErrnoError)) throw e;
        return e.errno;
      }
    }
    // Decoded bytes into the first buffers, waiting only while there are none
    // yet: a read hands over what has been typed, as a terminal's does.
    return Asyncify.handleAsync(async function () {
      Module["_con_web_before_read"]();
      var total = 0;
      for (var i = 0; i < iovcnt; i++) {
        var ptr = HEAPU32[(iov + 8 * i) >> 2];
        var len = HEAPU32[(iov + 8 * i + 4) >> 2];
        if (len === 0) continue;
        var n = Module["_con_web_take"](ptr, len);
        while (n === 0 && total === 0) {
          var bytes = await conRawInput(Module["_con_web_room_size"]());
          HEAPU8.set(bytes, Module["_con_web_room"]());
          var held = Module["_con_web_arrived"](bytes.length);
          if (held === 0 && bytes.length === 0) break;  // the end, for this read
          n = Module["_con_web_take"](ptr, len);
        }
        total += n;
        if (n < len) break;
      }
      HEAPU32[pnum >> 2] = total;
      return 0;
    });
  },
});
