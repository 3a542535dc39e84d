// A sample for tools/check-code-page.sh, never compiled: the comment may say "Menü".
/* So may a block comment: "Räume". */
auto a = "Anfänger"_cp;
auto b = "ein \"Zitat\" und Öl"_cp;
auto c = 'x';
auto d = "plain ASCII";
auto e = "a quote \" then Überraschung";
auto f = "Größe"_cp;
