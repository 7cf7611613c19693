// Controls of the reference page: the preview size of every glyph, and a
// sample line written in the icon font (typed, or built by clicking glyphs).
(function () {
  var root = document.documentElement;
  var size = document.getElementById("glyph-size");
  var sizeValue = document.getElementById("glyph-size-value");
  var input = document.getElementById("sample-input");
  var output = document.getElementById("sample-output");
  var clear = document.getElementById("sample-clear");

  function applySize() {
    root.style.setProperty("--glyph-size", size.value + "px");
    sizeValue.textContent = size.value + "px";
  }

  function showSample() {
    output.textContent = input.value;
  }

  size.addEventListener("input", applySize);
  input.addEventListener("input", showSample);
  clear.addEventListener("click", function () {
    input.value = "";
    showSample();
  });

  document.querySelector(".glyphs").addEventListener("click", function (event) {
    var glyph = event.target.closest(".glyph");
    if (!glyph) {
      return;
    }
    input.value += String.fromCodePoint(parseInt(glyph.dataset.char, 16));
    showSample();
  });

  applySize();
  showSample();
})();
