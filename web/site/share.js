// Scripts in links: the script's bytes deflated (the browser's
// CompressionStream, "deflate-raw") and written in base64url in the
// address's fragment, which never reaches a server:
//   index.html#script=DATA&name=NAME.wex   plays it
//   studio.html#script=DATA&name=NAME.wex  opens it in the studio
// A link is data: its bytes become a script file and nothing else.
"use strict";

const Share = (() => {
  // The longest link made: every current browser opens far longer ones,
  // but mail and chat programs cut or refuse long addresses.
  const maxLink = 32000;
  // The most a link's script may inflate to (a small link of zeros would
  // otherwise take the page's memory).
  const maxBytes = 4 << 20;

  async function through(bytes, stream, limit) {
    const reader = new Blob([bytes]).stream().pipeThrough(stream).getReader();
    const parts = [];
    let size = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      size += value.length;
      if (limit && size > limit) {
        reader.cancel().catch(() => {});
        throw new Error(`the script in the link is larger than ${limit >> 20} MB`);
      }
      parts.push(value);
    }
    const out = new Uint8Array(size);
    let at = 0;
    for (const p of parts) { out.set(p, at); at += p.length; }
    return out;
  }

  function base64url(bytes) {
    let s = "";
    for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(s).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
  }
  function unbase64url(text) {
    if (!/^[A-Za-z0-9_-]*$/.test(text)) throw new Error("the link's script is not base64url");
    let s;
    try {
      s = atob(text.replace(/-/g, "+").replace(/_/g, "/"));
    } catch (_) {
      throw new Error("the link's script is cut short");
    }
    const out = new Uint8Array(s.length);
    for (let i = 0; i < s.length; i++) out[i] = s.charCodeAt(i);
    return out;
  }

  // The link to `page` (an address of this site) that carries `bytes` as
  // the script `name`: {url, length, tooLong}.
  async function link(page, name, bytes) {
    const data = base64url(await through(bytes, new CompressionStream("deflate-raw")));
    const url = new URL(page, location.href);
    url.search = "";
    url.hash = "script=" + data + "&name=" + encodeURIComponent(name);
    const text = url.href;
    return { url: text, length: text.length, tooLong: text.length > maxLink, max: maxLink };
  }

  // The script a fragment ("#script=...") carries: {name, bytes}; null when
  // it carries none. A damaged one throws an Error that says what is wrong.
  async function fromFragment(hash) {
    const q = new URLSearchParams(String(hash || "").replace(/^#/, ""));
    const data = q.get("script");
    if (data === null) return null;
    let bytes;
    try {
      bytes = await through(unbase64url(data), new DecompressionStream("deflate-raw"), maxBytes);
    } catch (e) {
      throw new Error("The link's script cannot be read: " +
        (e instanceof TypeError ? "it is damaged or cut short (was the whole link copied?)" : e.message));
    }
    return { name: Wexa.scriptName(q.get("name") || "shared.wex"), bytes };
  }

  return { link, fromFragment, maxLink, maxBytes };
})();
