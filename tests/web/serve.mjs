// Shared by the web tests and the web benchmark: a static server on
// 127.0.0.1 (any free port). A path's first folder names a root in
// `roots` (/NAME/rest is roots[NAME]/rest); any other path is a file of
// `fallback`, when given. Resolves to the listening server.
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
    const file = base && path.join(base, ...parts);
    if (!file || !file.startsWith(base) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      return res.end("not found");
    }
    res.writeHead(200, { "content-type": types[path.extname(file)] || "application/octet-stream" });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}
