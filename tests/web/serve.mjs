// Shared by the web tests and the web benchmark: a static server on
// 127.0.0.1 (any free port). A path's first folder names a root in
// `roots` (/NAME/rest is roots[NAME]/rest); any other path is a file of
// `fallback`, when given. A root may instead be a function of the rest of
// the path that gives the file to send, {status, type, body} to send as it
// is, or null (not found). A file with a .br or .gz copy beside it goes
// compressed to a browser that takes it. Resolves to the listening server.
import fs from "node:fs";
import http from "node:http";
import path from "node:path";

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
  ".css": "text/css", ".json": "application/json" };

export function serve(roots, fallback) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://x");
    const parts = url.pathname.split("/").slice(1).map(decodeURIComponent);
    let base = roots[parts[0]];
    if (base) parts.shift();
    else base = fallback;
    let file = null;
    if (typeof base === "function") {
      const answer = base(parts.join("/"));
      if (answer && typeof answer === "object") {
        res.writeHead(answer.status || 200, { "content-type": answer.type });
        return res.end(answer.body);
      }
      file = answer;
    } else if (base) {
      file = path.join(base, ...parts);
      if (!file.startsWith(base)) file = null;
    }
    if (!file || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      return res.end("not found");
    }
    // A file's precompressed copy when the browser takes it, as the site's
    // own server sends it.
    const headers = { "content-type": types[path.extname(file)] || "application/octet-stream" };
    const accepts = String(req.headers["accept-encoding"] || "");
    for (const [encoding, ext] of [["br", ".br"], ["gzip", ".gz"]]) {
      if (accepts.includes(encoding) && fs.existsSync(file + ext)) {
        headers["content-encoding"] = encoding;
        headers.vary = "Accept-Encoding";
        file += ext;
        break;
      }
    }
    res.writeHead(200, headers);
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}
