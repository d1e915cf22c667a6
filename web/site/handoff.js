// A script handed to the designer's editing mode and back, between two
// windows of this site (postMessage; messages from any other origin or
// window are ignored). The studio opens designer.html?edit=studio; the
// designer, when it can edit a script, answers:
//   designer -> studio  {wexa: "edit-ready"}              it can take one
//   studio -> designer  {wexa: "edit", name, bytes}        the script
//   designer -> studio  {wexa: "edit-saved", name, bytes}  after each save
// Each side is one call: Handoff.open (the studio's) and Handoff.guest (the
// designer's), with Handoff.saved after each of its saves.
"use strict";

const Handoff = (() => {
  const asks = () => new URLSearchParams(location.search).get("edit") === "studio";
  const ours = (e, from) => e.origin === location.origin && (!from || e.source === from) &&
    e.data && typeof e.data === "object";
  const bytesOf = (b) => b instanceof Uint8Array ? b : null;

  // The studio: opens the designer on `name`'s `bytes`; onSaved(bytes)
  // hears each save. Resolves when the designer has the script; rejects
  // when it does not answer within `wait` ms (a designer without an
  // editing mode) or the window cannot be opened.
  function open(name, bytes, onSaved, wait = 15000) {
    const win = window.open("designer.html?edit=studio", "wexa-designer");
    if (!win) return Promise.reject(new Error("the browser did not open the designer's window (pop-ups blocked?)"));
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        window.removeEventListener("message", listen);
        reject(new Error("the designer did not take the script: this site's designer has no editing mode"));
      }, wait);
      function listen(e) {
        if (!ours(e, win)) return;
        if (e.data.wexa === "edit-ready") {
          clearTimeout(timer);
          win.postMessage({ wexa: "edit", name, bytes }, location.origin);
          resolve(win);
        } else if (e.data.wexa === "edit-saved" && bytesOf(e.data.bytes)) {
          onSaved(new Uint8Array(e.data.bytes));
        }
      }
      window.addEventListener("message", listen);
    });
  }

  // The designer: when the studio opened it (?edit=studio), says it is
  // ready and calls onScript({name, bytes}) with the script to edit.
  // Returns whether it was opened so.
  function guest(onScript) {
    if (!asks() || !window.opener) return false;
    window.addEventListener("message", (e) => {
      if (!ours(e, window.opener) || e.data.wexa !== "edit" || !bytesOf(e.data.bytes)) return;
      onScript({ name: Wexa.scriptName(e.data.name), bytes: new Uint8Array(e.data.bytes) });
    });
    window.opener.postMessage({ wexa: "edit-ready" }, location.origin);
    return true;
  }

  // The designer has saved `bytes` as `name`: the studio takes them.
  function saved(name, bytes) {
    if (asks() && window.opener) window.opener.postMessage({ wexa: "edit-saved", name, bytes }, location.origin);
  }

  return { open, guest, saved };
})();
