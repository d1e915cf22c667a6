// Shared by the web tests and the web benchmark: how many pixels of the
// picture in a page (the player's, or the screen of the page's `which`
// state) differ from a PNG file (RGB compared), or the two sizes when they
// differ.
import fs from "node:fs";

export async function differingPixels(page, png, which = "wexaPlayer") {
  const data = "data:image/png;base64," + fs.readFileSync(png).toString("base64");
  return page.evaluate(async (data, which) => {
    const img = new Image();
    img.src = data;
    await img.decode();
    const p = window[which].screen.picture;
    if (img.width !== p.width || img.height !== p.height)
      return `size ${p.width}x${p.height}, expected ${img.width}x${img.height}`;
    const c = document.createElement("canvas");
    c.width = img.width;
    c.height = img.height;
    c.getContext("2d").drawImage(img, 0, 0);
    const want = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
    const got = p.getContext("2d").getImageData(0, 0, p.width, p.height).data;
    let n = 0;
    for (let i = 0; i < want.length; i += 4)
      if (want[i] !== got[i] || want[i + 1] !== got[i + 1] || want[i + 2] !== got[i + 2]) n++;
    return n;
  }, data, which);
}
