// The gallery's page: one self-contained HTML file (its style and script inline, nothing fetched
// from the network) showing a tile for every texture, its picture shown at a chosen size, its name,
// size and cels, with a filter box that takes the tools' masks.
//
// Every name is text, never markup: names and messages are escaped wherever they stand, links are
// percent-encoded, and the page's content security policy lets only its own script run (by a
// nonce), so that an entry named "<script>alert(1)</script>.mat" shows as those characters and runs
// nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// One cel's picture of an animated texture.
struct TGalleryCel {
  int cel = 0;
  std::string picture;  // relative to the page's folder, "/" between folders
};

struct TGalleryTile {
  std::string name;  // as listed: the path below the folder, or the container entry's name
  // The picture, relative to the page's folder with "/" between folders; empty when the texture
  // could not be read.
  std::string picture;
  // The pictures of the cels of an animated texture, in order; those that could be read.
  std::vector<TGalleryCel> cels;
  int width = 0;  // of the picture, in pixels
  int height = 0;
  int cel_count = 1;
  std::string format;  // "8-bit", "16-bit 565", ... as FormatText names it
  bool transparent = false;
  std::string problem;  // why there is no picture
};

struct TGalleryPage {
  std::string title;  // the source's name, shown as the page's heading
  int size = 128;     // the side of the square each picture is fitted into, in CSS pixels
  std::string nonce;  // lets the page's own script run; letters and digits
  std::vector<TGalleryTile> tiles;
};

// The page's HTML, UTF-8.
std::string GalleryHtml(const TGalleryPage& page);

// The text with &, <, >, " and ' written as character references: safe in element content and in
// attribute values in quotes.
std::string HtmlEscaped(std::string_view text);

// A relative path as a URL path: every byte but letters, digits, "-", ".", "_", "~" and the "/"
// between folders percent-encoded, so that "#", "?", "%", ":" and spaces in names stay part of the
// file's name.
std::string UrlPath(std::string_view relative_path);

// A count with a comma between each three digits: 2,014.
std::string GroupedNumber(std::size_t number);

// A fresh nonce for the page's script: 32 hexadecimal digits from the system's random source.
std::string FreshNonce();
