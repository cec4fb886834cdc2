/*
 * Builds the gallery as one HTML string. GalleryHtml writes the head, whose content security
 * policy names a script nonce that must match the one on the closing script tag, then the inline
 * style and a header whose count the script later rewrites, then one list item per tile through
 * AppendTile. Every name, format and problem passes through HtmlEscaped, and every picture path
 * passes through UrlPath before it is escaped, so file names stay text in element content and in
 * quoted attributes. The inline script reads each item's data-name to filter tiles and steps
 * through its cel links on hover.
 */
#include "app/cli/gallery_page.h"

#include <cmath>
#include <cstdio>
#include <random>

namespace {

// Dark like the games' menus; the checkerboard behind cut-outs as the window draws it.
constexpr std::string_view kStyle = R"(:root{color-scheme:dark}
*{box-sizing:border-box}
body{margin:0;background:#1d1f23;color:#d8d8d8;font:13px/1.4 "DejaVu Sans",Verdana,sans-serif}
header{position:sticky;top:0;z-index:1;display:flex;flex-wrap:wrap;gap:8px 20px;align-items:center;
padding:10px 18px;background:#272a30;border-bottom:1px solid #3a3e46}
h1{margin:0;font-size:17px;font-weight:600;color:#f0d9a0}
label{display:flex;gap:8px;align-items:center}
input{width:16em;padding:4px 8px;border:1px solid #4a4f59;border-radius:4px;background:#15171a;
color:inherit;font:inherit}
#count{color:#9aa0aa}
ul{list-style:none;margin:0;padding:18px;display:grid;gap:14px;
grid-template-columns:repeat(auto-fill,minmax(calc(var(--size) + 20px),1fr))}
li{display:flex;flex-direction:column;align-items:center;padding:10px;border-radius:6px;
background:#2a2d33;min-width:0}
li[hidden]{display:none}
.pic{display:flex;align-items:center;justify-content:center;width:var(--size);height:var(--size)}
img{display:block;image-rendering:auto}
img.up{image-rendering:pixelated}
img.cut{background:repeating-conic-gradient(#999 0 25%,#ccc 0 50%) 0 0/16px 16px}
.broken{display:flex;align-items:center;justify-content:center;width:70%;height:70%;
border:2px dashed #a05050;color:#d07070;font-size:32px}
.name{margin:8px 0 0;max-width:100%;text-align:center;overflow-wrap:anywhere;color:#eee}
.facts{margin:2px 0 0;color:#9aa0aa;font-size:12px;text-align:center;overflow-wrap:anywhere}
.failed .facts{color:#d07070}
.cels{margin:4px 0 0;font-size:12px}
a{color:#8cb4ff}
.cels a{padding:0 2px})";

// The filter box takes the tools' masks ("*" any run, "?" one character, ";" between patterns,
// letter case aside, "*" binding to the first match of what follows it), matched against file
// names; a pattern without a wildcard finds the names that hold it. The text after "#" in the
// page's address fills the box. An animated texture shows its cels in turn, 8 a second, while the
// pointer is over its tile.
constexpr std::string_view kScript = R"((() => {
  const tiles = Array.from(document.querySelectorAll('#tiles > li'));
  const box = document.getElementById('filter');
  const count = document.getElementById('count');
  const grouped = n => String(n).replace(/\B(?=(\d{3})+(?!\d))/g, ',');
  const upper = s => s.replace(/[a-z]/g, c => String.fromCharCode(c.charCodeAt(0) - 32));
  const fileName = name => name.split(/[\\/:]/).pop();
  function pieces(mask) {
    const list = [];
    let start = 0;
    for (;;) {
      const end = mask.indexOf(';', start);
      list.push(mask.slice(start, end < 0 ? mask.length : end));
      if (end < 0 || end + 1 >= mask.length) return list;
      start = end + 1;
    }
  }
  function matchPiece(piece, name) {
    const tokens = piece.match(/\*|\?|[^*?]+/g) || [];
    let at = 0;
    for (let i = 0; i < tokens.length; i++) {
      const token = tokens[i];
      if (token === '*') {
        const next = tokens[i + 1];
        if (next === '*' || next === '?') continue;
        if (next === undefined) { at = name.length; continue; }
        const found = name.indexOf(next, at);
        if (found < 0) return false;
        at = found + next.length;
        i++;
      } else if (token === '?') {
        if (at < name.length) at++;
      } else {
        if (!name.startsWith(token, at)) return false;
        at += token.length;
      }
    }
    return at === name.length;
  }
  function apply() {
    const typed = pieces(upper(box.value.trim())).filter(p => p !== '');
    const wanted = typed.length === 0 ? null : typed.map(p => /[*?]/.test(p) ? p : '*' + p + '*');
    let shown = 0;
    for (const tile of tiles) {
      const name = upper(fileName(tile.dataset.name));
      tile.hidden = wanted !== null && !wanted.some(p => matchPiece(p, name));
      if (!tile.hidden) shown++;
    }
    count.textContent = (wanted === null ? '' : grouped(shown) + ' of ') + grouped(tiles.length) +
        (tiles.length === 1 ? ' texture' : ' textures');
  }
  box.addEventListener('input', apply);
  if (location.hash.length > 1) {
    try { box.value = decodeURIComponent(location.hash.slice(1)); } catch (e) {}
  }
  apply();
  for (const tile of tiles) {
    const links = Array.from(tile.querySelectorAll('.cels a'));
    const img = tile.querySelector('img');
    if (links.length < 2 || img === null) continue;
    const first = img.getAttribute('src');
    let timer = 0, cel = 0;
    tile.addEventListener('mouseenter', () => {
      clearInterval(timer);
      timer = setInterval(() => {
        cel = (cel + 1) % links.length;
        img.setAttribute('src', links[cel].getAttribute('href'));
      }, 125);
    });
    tile.addEventListener('mouseleave', () => {
      clearInterval(timer);
      cel = 0;
      img.setAttribute('src', first);
    });
  }
})();)";

// The picture's size fitted into the square: its longer side becomes `size`.
void FittedSize(const TGalleryTile& tile, int size, int& width, int& height) {
  // The longer side sets the scale, so the other side ends no larger than size: a 256 × 64 picture
  // at size 128 gives scale 0.5, so 128 × 32.
  const double scale = static_cast<double>(size) / std::max(tile.width, tile.height);
  // Rounded, then held at one pixel at least so a very thin picture still gets an img box: 1000 ×
  // 3 at size 128 gives 0.384, which rounds to 0 and becomes 1.
  width = std::max(1, static_cast<int>(std::lround(tile.width * scale)));
  height = std::max(1, static_cast<int>(std::lround(tile.height * scale)));
}

std::string Facts(const TGalleryTile& tile) {
  // The separators are written as UTF-8 byte escapes, which the page's declared utf-8 charset
  // reads.
  std::string facts = std::to_string(tile.width) + " \xC3\x97 " + std::to_string(tile.height);
  // A still texture (one cel) gets only its size; any other count, 0 included, adds "N cels" after
  // a second separator.
  if (tile.cel_count != 1) facts += " \xC2\xB7 " + std::to_string(tile.cel_count) + " cels";
  return facts;
}

// data-name holds the escaped name, which the browser unescapes before the script's filter reads
// it; the title repeats it as a tooltip.
void AppendTile(std::string& html, const TGalleryTile& tile, int size) {
  const std::string name = HtmlEscaped(tile.name);
  // A texture that could not be read gets a placeholder mark instead of a picture, and its problem
  // where the facts would stand, shown red by the .failed .facts rule. It has no img and no cel
  // links, so the hover animation skips it.
  if (tile.picture.empty()) {
    html += "<li class=\"failed\" data-name=\"" + name + "\" title=\"" + name +
            "\"><div class=\"pic\"><span class=\"broken\">\xE2\x9C\x95</span></div><p "
            "class=\"name\">" +
            name + "</p><p class=\"facts\">" + HtmlEscaped(tile.problem) + "</p></li>\n";
    return;
  }
  int width = 0, height = 0;
  FittedSize(tile, size, width, height);
  std::string classes;
  // The up class turns on pixelated scaling only when the picture is enlarged, e.g. 32 × 32 at
  // size 128; shrunk pictures keep smooth scaling.
  if (width > tile.width) classes += "up";
  // cut puts the checkerboard behind transparent pictures; the space keeps the two class names
  // apart when both apply.
  if (tile.transparent) classes += classes.empty() ? "cut" : " cut";
  // Percent-encoded first so "#" or "?" in a name stay part of the file's path, then escaped for
  // the quoted attribute.
  const std::string picture = HtmlEscaped(UrlPath(tile.picture));
  // The title holds the name and, after a line break, the format. The img's width and height
  // attributes are the fitted size, so lazily loaded pictures hold their place in the grid before
  // they arrive.
  html += "<li data-name=\"" + name + "\" title=\"" + name + "\n" + HtmlEscaped(tile.format) +
          "\"><a class=\"pic\" href=\"" + picture + "\"><img src=\"" + picture +
          "\" loading=\"lazy\" width=\"" + std::to_string(width) + "\" height=\"" +
          std::to_string(height) + "\" alt=\"\"" +
          (classes.empty() ? std::string() : " class=\"" + classes + "\"") +
          "></a><p class=\"name\">" + name + "</p><p class=\"facts\">" + HtmlEscaped(Facts(tile)) +
          "</p>";
  // Each cel gets a link numbered by its cel field. The script's hover animation steps through
  // these hrefs in document order, so their order is the playing order, and it runs only when at
  // least two links are present.
  if (!tile.cels.empty()) {
    html += "<p class=\"cels\">cels";
    for (const TGalleryCel& cel : tile.cels) {
      html += " <a href=\"" + HtmlEscaped(UrlPath(cel.picture)) + "\">" + std::to_string(cel.cel) +
              "</a>";
    }
    html += "</p>";
  }
  html += "</li>\n";
}

}  // namespace

// Each of the five characters becomes a character reference and every other byte is copied as is,
// multibyte UTF-8 included; the reserve is only a lower bound, since replacements lengthen the
// text.
std::string HtmlEscaped(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

// Works byte by byte on the UTF-8 text, so a non-ASCII letter becomes each of its bytes
// percent-encoded, and a space becomes %20.
std::string UrlPath(std::string_view relative_path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url;
  for (const char c : relative_path) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                       (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' ||
                       c == '~' || c == '/';
    if (plain) {
      url += c;
    } else {
      url += '%';
      // High nibble first, then low, in uppercase hex: "#" (0x23) becomes %23.
      url += kHex[byte >> 4];
      url += kHex[byte & 15];
    }
  }
  return url;
}

std::string GroupedNumber(std::size_t number) {
  std::string digits = std::to_string(number);
  // Inserting from the right keeps the earlier positions valid: 1234567 inserts at 4, then at 1,
  // giving 1,234,567. Four digits or fewer are left alone, matching the script's own grouping of
  // the count.
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

// Four draws, each printed as eight hex digits at offset 8 × i with a limit of 9, fill 32
// characters. Each call's terminator is overwritten by the next draw, and the last one ends the
// string in the 33rd byte.
std::string FreshNonce() {
  std::random_device source;
  char text[33];
  for (int i = 0; i < 4; ++i) {
    std::snprintf(text + 8 * i, 9, "%08x", static_cast<unsigned>(source()));
  }
  return text;
}

std::string GalleryHtml(const TGalleryPage& page) {
  const std::string title = HtmlEscaped("Textures of " + page.title);
  std::string html;
  // Room for the fixed head, style and script plus an estimated 400 bytes per tile; the string
  // still grows if the estimate is short.
  html.reserve(4096 + page.tiles.size() * 400);
  html += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  html += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  // Nothing from the network, no script but the page's own, no inline event handlers.
  html +=
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src 'self' "
      "file: data:; style-src 'unsafe-inline'; script-src 'nonce-" +
      page.nonce + "'; base-uri 'none'; form-action 'none'\">\n";
  html += "<meta name=\"generator\" content=\"tallowmere-cli gallery\">\n";
  html += "<title>" + title + "</title>\n<style>\n" + std::string(kStyle) + "\n</style>\n";
  // The --size custom property on body drives the grid's column width and each .pic square in the
  // style, so the CSS boxes match the sizes AppendTile fits pictures to.
  html += "</head>\n<body style=\"--size:" + std::to_string(page.size) + "px\">\n";
  // The count is written here so it reads right before the script runs. apply() then rewrites it
  // in the same grouped form, with "N of" added once a filter is typed.
  html += "<header><h1>" + title +
          "</h1><label>Filter <input id=\"filter\" type=\"search\" "
          "placeholder=\"*door*;*gate*\" autocomplete=\"off\" spellcheck=\"false\"></label>"
          "<span id=\"count\">" +
          GroupedNumber(page.tiles.size()) + (page.tiles.size() == 1 ? " texture" : " textures") +
          "</span></header>\n";
  html += "<ul id=\"tiles\">\n";
  for (const TGalleryTile& tile : page.tiles) AppendTile(html, tile, page.size);
  // This nonce must equal the one in the policy above, or the browser blocks the script and
  // neither the filter nor the hover animation works.
  html += "</ul>\n<script nonce=\"" + page.nonce + "\">\n" + std::string(kScript) +
          "\n</script>\n</body>\n</html>\n";
  return html;
}
