// The page's side of the fetch transport (FetchTransport.cpp), beside emscripten's own fetch
// library, whose request object (Fetch.xhrs) these reach.
mergeInto(LibraryManager.library, {
  // Whether the browser can open this address at all: XMLHttpRequest.open throws on one it
  // cannot parse (say "http://[x"), and a throw inside emscripten_fetch would end the frame.
  commando_fetch_address_ok: function (address) {
    try {
      new URL(UTF8ToString(address));
      return 1;
    } catch (e) {
      return 0;
    }
  },
  // Stops the browser's request behind a fetch before the fetch is freed. Emscripten's
  // emscripten_fetch_close frees the fetch but leaves its request running, and that request's
  // handlers later write into the freed fetch and call back with it: they go first.
  commando_fetch_abort__deps: ['$Fetch'],
  commando_fetch_abort: function (id) {
    var xhr = Fetch.xhrs[id - 1];
    if (!xhr) return;
    xhr.onload = xhr.onerror = xhr.ontimeout = xhr.onprogress = xhr.onreadystatechange = null;
    xhr.abort();
  },
});
