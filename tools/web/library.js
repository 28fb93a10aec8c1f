// JavaScript that SDL2's emscripten backend calls and that its port would pull into the
// program: linked in through commando_sdl_needs's dependencies.
mergeInto(LibraryManager.library, {
  commando_sdl_needs__deps: ['$autoResumeAudioContext', '$dynCall'],
  commando_sdl_needs: function () {},
});
