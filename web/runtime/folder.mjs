// The program's folder: its working directory, in memory. The C library
// finds it as the directory "." opened for it at descriptor 3 (a WASI
// preopened directory), and every relative path it opens resolves there.
// It holds at the start what the host gives (the lesson's own files), and
// what the program writes stays there for its later reads; the host takes
// the changes out (takeChanges) to keep them for the next run.
//
// Nothing outside it is reached: a path that begins at "/" or climbs above
// the directory it starts from with ".." is refused (ENOTCAPABLE), and it
// has no links. It holds at most `limit` bytes of files and `entries`
// files and folders; what would not fit fails as on a full disk (ENOSPC).
//
// new Folder(files, {limit, entries, onChange}): files maps a path
// ("notes/a.txt") to its bytes (Uint8Array), or to null for a folder.
// calls(memory) gives the WASI calls of files and folders over the
// program's memory (a function giving its WebAssembly.Memory), one short
// entry each; the host answers descriptors 0-2 itself. onChange() is called
// once a change is complete (a written file closed, a file removed or
// renamed, a folder made or removed).

// WASI's error numbers, as the C library turns them into errno.
export const ERRNO = {
  ACCES: 2, BADF: 8, BUSY: 10, EXIST: 20, INVAL: 28, ISDIR: 31, MFILE: 33, NAMETOOLONG: 37,
  NOENT: 44, NOSPC: 51, NOSYS: 52, NOTDIR: 54, NOTEMPTY: 55, NOTSUP: 58, SPIPE: 70, NOTCAPABLE: 76,
};
const E = ERRNO;
const FILETYPE = { DIRECTORY: 3, REGULAR_FILE: 4 };
const OFLAGS = { CREAT: 1, DIRECTORY: 2, EXCL: 4, TRUNC: 8 };
const FDFLAGS_APPEND = 1;
const RIGHT_READ = 1n << 1n, RIGHT_WRITE = 1n << 6n;
const ALL_RIGHTS = (1n << 30n) - 1n;
export const PREOPEN = 3; // the folder's own descriptor, as the C library looks for it
export const FOLDER_LIMIT = 16 << 20;
const ENTRY_LIMIT = 4096, DESCRIPTOR_LIMIT = 1024, NAME_LIMIT = 255;

let inodes = 0;
const folderNode = () => ({ ino: ++inodes, entries: new Map(), mtime: Date.now() });
const fileNode = () => ({ ino: ++inodes, data: new Uint8Array(0), size: 0, mtime: Date.now() });
const isFolder = (node) => node.entries !== undefined;

// The files and folders under the folder `node`, by their paths below
// `path`: bytes (a copy), or null for a folder.
function filesUnder(node, path) {
  const all = {};
  for (const [name, child] of node.entries) {
    const at = path ? path + "/" + name : name;
    all[at] = isFolder(child) ? null : child.data.slice(0, child.size);
    if (isFolder(child)) Object.assign(all, filesUnder(child, at));
  }
  return all;
}

export class Folder {
  constructor(files = {}, { limit = FOLDER_LIMIT, entries = ENTRY_LIMIT, onChange = () => {} } = {}) {
    this.root = folderNode();
    this.limit = limit;
    this.entryLimit = entries;
    this.onChange = onChange;
    this.used = 0; // bytes of the files
    this.count = 0; // files and folders
    this.dirty = new Set(); // paths changed since the last takeChanges
    this.descriptors = new Map([[PREOPEN, { node: this.root, path: [], folder: true, rights: ALL_RIGHTS }]]);
    for (const [path, bytes] of Object.entries(files).sort(([a], [b]) => (a < b ? -1 : 1))) {
      const names = path.split("/").filter(Boolean);
      let at = this.root;
      for (const [i, name] of names.entries()) {
        let next = at.entries.get(name);
        if (!next) {
          next = i === names.length - 1 && bytes ? fileNode() : folderNode();
          at.entries.set(name, next);
          this.count++;
        }
        at = next;
      }
      // A file that does not fit is left empty, as on a full disk.
      if (bytes && !isFolder(at) && this.resize(at, bytes.length) === 0) at.data.set(bytes);
    }
    this.dirty.clear();
  }

  // Every file and folder by its path: bytes (a copy), or null for a folder.
  files() {
    return filesUnder(this.root, "");
  }

  // What changed since the last call: [path, bytes (a copy) | null for a
  // folder | false for gone], a folder's contents after it. A folder gone or
  // renamed is one entry; whatever lay under it is gone with it.
  takeChanges() {
    const changes = [];
    for (const path of this.dirty) {
      const node = this.lookup(path);
      if (!node) {
        changes.push([path, false]);
        continue;
      }
      changes.push([path, isFolder(node) ? null : node.data.slice(0, node.size)]);
      if (isFolder(node)) changes.push(...Object.entries(filesUnder(node, path)));
    }
    this.dirty.clear();
    return changes;
  }

  lookup(path) {
    let node = this.root;
    for (const name of path.split("/")) {
      node = isFolder(node) ? node.entries.get(name) : undefined;
      if (!node) return undefined;
    }
    return node;
  }

  // A file's size set to `size`; an error number where the folder cannot
  // hold it, else 0.
  resize(node, size) {
    const grown = size - node.size;
    if (grown > 0 && this.used + grown > this.limit) return E.NOSPC;
    if (size > node.data.length) {
      const data = new Uint8Array(Math.max(size, Math.min(2 * node.data.length, this.limit)));
      data.set(node.data.subarray(0, node.size));
      node.data = data;
    } else if (size < node.size) {
      node.data.fill(0, size, node.size);
    }
    this.used += grown;
    node.size = size;
    node.mtime = Date.now();
    return 0;
  }

  // Where `path` leads from the folder of descriptor `fd`: {parent, name,
  // node, path, folderOnly} (node undefined where nothing is there yet;
  // parent and name null where the path names the starting folder itself),
  // or {error}.
  resolve(fd, path) {
    const start = this.descriptors.get(fd);
    if (!start) return { error: E.BADF };
    if (!start.folder) return { error: E.NOTDIR };
    if (path.length === 0) return { error: E.NOENT };
    if (path.startsWith("/")) return { error: E.NOTCAPABLE };
    const parts = path.split("/");
    const folderOnly = parts.length > 1 && parts[parts.length - 1] === "";
    const names = parts.filter((p) => p !== "" && p !== ".");
    if (names.some((n) => new TextEncoder().encode(n).length > NAME_LIMIT)) return { error: E.NAMETOOLONG };
    const nodes = [start.node], where = [...start.path];
    const last = names.length && names[names.length - 1] !== ".." ? names.pop() : null;
    for (const name of names) {
      if (name === "..") {
        // Above the folder it started from: outside what the program may reach.
        if (nodes.length === 1) return { error: E.NOTCAPABLE };
        nodes.pop();
        where.pop();
        continue;
      }
      const next = nodes[nodes.length - 1].entries.get(name);
      if (!next) return { error: E.NOENT };
      if (!isFolder(next)) return { error: E.NOTDIR };
      nodes.push(next);
      where.push(name);
    }
    const parent = nodes[nodes.length - 1];
    if (last === null) return { parent: null, name: null, node: parent, path: where.join("/"), folderOnly: true };
    return { parent, name: last, node: parent.entries.get(last), path: [...where, last].join("/"), folderOnly };
  }

  changed(path) {
    this.dirty.add(path);
  }

  open(fd, path, oflags, rights, fdflags) {
    const at = this.resolve(fd, path);
    if (at.error) return at;
    let node = at.node;
    const read = (rights & RIGHT_READ) !== 0n, write = (rights & RIGHT_WRITE) !== 0n;
    if (!node) {
      if (!(oflags & OFLAGS.CREAT) || oflags & OFLAGS.DIRECTORY) return { error: E.NOENT };
      if (at.folderOnly) return { error: E.ISDIR };
      if (this.count >= this.entryLimit) return { error: E.NOSPC };
      node = fileNode();
      at.parent.entries.set(at.name, node);
      at.parent.mtime = Date.now();
      this.count++;
      this.changed(at.path);
    } else {
      if (oflags & OFLAGS.CREAT && oflags & OFLAGS.EXCL) return { error: E.EXIST };
      if (isFolder(node) && (write || oflags & OFLAGS.TRUNC)) return { error: E.ISDIR };
      if (!isFolder(node) && (at.folderOnly || oflags & OFLAGS.DIRECTORY)) return { error: E.NOTDIR };
      if (oflags & OFLAGS.TRUNC && node.size > 0) {
        this.resize(node, 0);
        this.changed(at.path);
      }
    }
    if (this.descriptors.size >= DESCRIPTOR_LIMIT) return { error: E.MFILE };
    let fdOut = PREOPEN + 1;
    while (this.descriptors.has(fdOut)) fdOut++;
    this.descriptors.set(fdOut, {
      node, path: at.path ? at.path.split("/") : [], folder: isFolder(node), read, write,
      append: (fdflags & FDFLAGS_APPEND) !== 0, position: 0, rights, wrote: false,
    });
    return { fd: fdOut };
  }

  // The open file of `fd` for reading or writing, or {error}.
  file(fd, wanted) {
    const d = this.descriptors.get(fd);
    if (!d) return { error: E.BADF };
    if (d.folder) return { error: wanted ? E.ISDIR : E.BADF };
    if (wanted === "read" && !d.read) return { error: E.BADF };
    if (wanted === "write" && !d.write) return { error: E.BADF };
    return { d };
  }

  // Bytes written into the file of d at `at`: how many, or {error}.
  writeAt(d, at, chunks) {
    const total = chunks.reduce((n, c) => n + c.length, 0);
    if (total === 0) return { count: 0 };
    const error = at + total > d.node.size ? this.resize(d.node, at + total) : 0;
    if (error) return { error };
    for (const c of chunks) {
      d.node.data.set(c, at);
      at += c.length;
    }
    d.node.mtime = Date.now();
    d.wrote = true;
    this.changed(d.path.join("/"));
    return { count: total };
  }

  readAt(d, at, buffers) {
    let count = 0;
    for (const b of buffers) {
      const n = Math.max(0, Math.min(b.length, d.node.size - at));
      b.set(d.node.data.subarray(at, at + n));
      at += n;
      count += n;
      if (n < b.length) break;
    }
    return count;
  }

  // What a directory lists, in order: itself, its parent, its entries by name.
  listing(d) {
    const names = [...d.node.entries.keys()].sort();
    return [[".", d.node], ["..", d.node], ...names.map((n) => [n, d.node.entries.get(n)])];
  }

  remove(fd, path, folder) {
    const at = this.resolve(fd, path);
    if (at.error) return at.error;
    if (!at.parent) return folder ? E.BUSY : E.ISDIR;
    if (!at.node) return E.NOENT;
    if (folder !== isFolder(at.node)) return folder ? E.NOTDIR : E.ISDIR;
    if (!folder && at.folderOnly) return E.NOTDIR;
    if (folder && at.node.entries.size > 0) return E.NOTEMPTY;
    this.drop(at.parent, at.name);
    this.changed(at.path);
    this.onChange();
    return 0;
  }

  drop(parent, name) {
    const node = parent.entries.get(name);
    if (!isFolder(node)) this.used -= node.size;
    parent.entries.delete(name);
    parent.mtime = Date.now();
    this.count--;
  }

  rename(fd, from, toFd, to) {
    const a = this.resolve(fd, from), b = this.resolve(toFd, to);
    if (a.error) return a.error;
    if (b.error) return b.error;
    if (!a.parent || !b.parent) return E.BUSY;
    if (!a.node) return E.NOENT;
    if ((a.folderOnly || b.folderOnly) && !isFolder(a.node)) return E.NOTDIR;
    if (a.node === b.node) return 0;
    if (b.node) {
      if (isFolder(b.node) && !isFolder(a.node)) return E.ISDIR;
      if (!isFolder(b.node) && isFolder(a.node)) return E.NOTDIR;
      if (isFolder(b.node) && b.node.entries.size > 0) return E.NOTEMPTY;
    }
    // A folder cannot move into itself.
    if (isFolder(a.node) && (b.path + "/").startsWith(a.path + "/")) return E.INVAL;
    if (b.node) this.drop(b.parent, b.name);
    a.parent.entries.delete(a.name);
    b.parent.entries.set(b.name, a.node);
    a.parent.mtime = b.parent.mtime = Date.now();
    this.changed(a.path);
    this.changed(b.path);
    this.onChange();
    return 0;
  }

  makeFolder(fd, path) {
    const at = this.resolve(fd, path);
    if (at.error) return at.error;
    if (!at.parent || at.node) return E.EXIST;
    if (this.count >= this.entryLimit) return E.NOSPC;
    at.parent.entries.set(at.name, folderNode());
    at.parent.mtime = Date.now();
    this.count++;
    this.changed(at.path);
    this.onChange();
    return 0;
  }

  close(fd) {
    const d = this.descriptors.get(fd);
    if (!d) return E.BADF;
    this.descriptors.delete(fd);
    if (d.wrote || this.dirty.size > 0) this.onChange();
    return 0;
  }

  // The WASI calls over the program's memory (memory() gives it).
  calls(memory) {
    const view = () => new DataView(memory().buffer);
    const bytesAt = (ptr, size) => new Uint8Array(memory().buffer, ptr, size);
    const text = (ptr, size) => new TextDecoder().decode(bytesAt(ptr, size));
    const buffers = (iovs, count) => Array.from({ length: count }, (_, i) =>
      bytesAt(view().getUint32(iovs + 8 * i, true), view().getUint32(iovs + 8 * i + 4, true)));
    const put32 = (ptr, value) => (view().setUint32(ptr, value, true), 0);
    const put64 = (ptr, value) => (view().setBigUint64(ptr, BigInt(value), true), 0);
    const ns = (ms) => BigInt(Math.round(ms)) * 1000000n;
    // A filestat: device, inode, type, links, size, three times.
    const stat = (node, out) => {
      bytesAt(out, 64).fill(0);
      put64(out, 1);
      put64(out + 8, node.ino);
      view().setUint8(out + 16, isFolder(node) ? FILETYPE.DIRECTORY : FILETYPE.REGULAR_FILE);
      put64(out + 24, 1);
      put64(out + 32, isFolder(node) ? 4096 : node.size);
      for (const at of [40, 48, 56]) put64(out + at, ns(node.mtime));
      return 0;
    };
    const offset = (value) => Number(BigInt.asIntN(64, BigInt(value)));
    return {
      fd_prestat_get: (fd, out) => {
        if (fd !== PREOPEN || !this.descriptors.has(PREOPEN)) return E.BADF;
        view().setUint8(out, 0); // a directory
        return put32(out + 4, 1);
      },
      fd_prestat_dir_name: (fd, ptr, size) => {
        if (fd !== PREOPEN || !this.descriptors.has(PREOPEN)) return E.BADF;
        if (size < 1) return E.NAMETOOLONG;
        bytesAt(ptr, 1)[0] = 0x2e; // "."
        return 0;
      },
      fd_fdstat_get: (fd, out) => {
        const d = this.descriptors.get(fd);
        if (!d) return E.BADF;
        bytesAt(out, 24).fill(0);
        view().setUint8(out, d.folder ? FILETYPE.DIRECTORY : FILETYPE.REGULAR_FILE);
        view().setUint16(out + 2, d.append ? FDFLAGS_APPEND : 0, true);
        put64(out + 8, d.rights);
        return put64(out + 16, d.folder ? ALL_RIGHTS : 0n);
      },
      fd_fdstat_set_flags: (fd, flags) => {
        const d = this.descriptors.get(fd);
        if (!d) return E.BADF;
        d.append = (flags & FDFLAGS_APPEND) !== 0;
        return 0;
      },
      path_open: (fd, lookup, ptr, size, oflags, rights, inheriting, fdflags, out) => {
        const opened = this.open(fd, text(ptr, size), oflags, BigInt(rights), fdflags);
        return opened.error || put32(out, opened.fd);
      },
      fd_close: (fd) => this.close(fd),
      fd_read: (fd, iovs, count, out) => {
        const { d, error } = this.file(fd, "read");
        if (error) return error;
        const n = this.readAt(d, d.position, buffers(iovs, count));
        d.position += n;
        return put32(out, n);
      },
      fd_pread: (fd, iovs, count, at, out) => {
        const { d, error } = this.file(fd, "read");
        if (error) return error;
        if (offset(at) < 0) return E.INVAL;
        return put32(out, this.readAt(d, offset(at), buffers(iovs, count)));
      },
      fd_write: (fd, iovs, count, out) => {
        const { d, error } = this.file(fd, "write");
        if (error) return error;
        if (d.append) d.position = d.node.size;
        const written = this.writeAt(d, d.position, buffers(iovs, count));
        if (written.error) return written.error;
        d.position += written.count;
        return put32(out, written.count);
      },
      fd_pwrite: (fd, iovs, count, at, out) => {
        const { d, error } = this.file(fd, "write");
        if (error) return error;
        if (offset(at) < 0) return E.INVAL;
        const written = this.writeAt(d, offset(at), buffers(iovs, count));
        return written.error || put32(out, written.count);
      },
      fd_seek: (fd, delta, whence, out) => {
        const { d, error } = this.file(fd);
        if (error) return error === E.BADF && this.descriptors.has(fd) ? E.SPIPE : error;
        const from = [0, d.position, d.node.size][whence];
        if (from === undefined) return E.INVAL;
        const to = from + offset(delta);
        if (to < 0) return E.INVAL;
        d.position = to;
        return put64(out, to);
      },
      fd_tell: (fd, out) => {
        const { d, error } = this.file(fd);
        return error || put64(out, d.position);
      },
      fd_filestat_get: (fd, out) => {
        const d = this.descriptors.get(fd);
        return d ? stat(d.node, out) : E.BADF;
      },
      fd_filestat_set_size: (fd, size) => {
        const { d, error } = this.file(fd, "write");
        if (error) return error === E.ISDIR ? E.INVAL : error;
        const failed = this.resize(d.node, Number(size));
        if (!failed) this.changed(d.path.join("/"));
        d.wrote = true;
        return failed;
      },
      fd_filestat_set_times: (fd) => (this.descriptors.has(fd) ? 0 : E.BADF),
      fd_sync: (fd) => (this.descriptors.has(fd) ? 0 : E.BADF),
      fd_datasync: (fd) => (this.descriptors.has(fd) ? 0 : E.BADF),
      fd_advise: (fd) => (this.descriptors.has(fd) ? 0 : E.BADF),
      fd_readdir: (fd, buf, size, cookie, out) => {
        const d = this.descriptors.get(fd);
        if (!d) return E.BADF;
        if (!d.folder) return E.NOTDIR;
        const list = this.listing(d);
        let used = 0;
        for (let i = Number(cookie); i < list.length && used < size; i++) {
          const [name, node] = list[i];
          const nameBytes = new TextEncoder().encode(name);
          const entry = new Uint8Array(24 + nameBytes.length);
          const v = new DataView(entry.buffer);
          v.setBigUint64(0, BigInt(i + 1), true); // the cookie of the next entry
          v.setBigUint64(8, BigInt(node.ino), true);
          v.setUint32(16, nameBytes.length, true);
          v.setUint8(20, isFolder(node) ? FILETYPE.DIRECTORY : FILETYPE.REGULAR_FILE);
          entry.set(nameBytes, 24);
          // The last one cut at the buffer's end: the C library then asks
          // again with a larger buffer.
          const n = Math.min(entry.length, size - used);
          bytesAt(buf + used, n).set(entry.subarray(0, n));
          used += n;
        }
        return put32(out, used);
      },
      path_filestat_get: (fd, flags, ptr, size, out) => {
        const at = this.resolve(fd, text(ptr, size));
        if (at.error) return at.error;
        if (!at.node) return E.NOENT;
        if (at.folderOnly && !isFolder(at.node)) return E.NOTDIR;
        return stat(at.node, out);
      },
      path_filestat_set_times: (fd, flags, ptr, size) => {
        const at = this.resolve(fd, text(ptr, size));
        return at.error || (at.node ? 0 : E.NOENT);
      },
      path_create_directory: (fd, ptr, size) => this.makeFolder(fd, text(ptr, size)),
      path_remove_directory: (fd, ptr, size) => this.remove(fd, text(ptr, size), true),
      path_unlink_file: (fd, ptr, size) => this.remove(fd, text(ptr, size), false),
      path_rename: (fd, ptr, size, toFd, toPtr, toSize) => this.rename(fd, text(ptr, size), toFd, text(toPtr, toSize)),
      // No links here: nothing is a link, and none can be made.
      path_readlink: (fd, ptr, size) => {
        const at = this.resolve(fd, text(ptr, size));
        return at.error || (at.node ? E.INVAL : E.NOENT);
      },
      path_symlink: () => E.NOTSUP,
      path_link: () => E.NOTSUP,
    };
  }
}
