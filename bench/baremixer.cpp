// The baseline of the sound figures: a bare SDL2_mixer program that opens the device as the
// game does, loads one file and plays it from the start on every SIGUSR1, until SIGTERM.
#include <SDL.h>
#include <SDL_mixer.h>

#include <csignal>
#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: baremixer file.wav\n");
        return 2;
    }
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGUSR1);
    sigaddset(&signals, SIGTERM);
    // Blocked before SDL starts its threads, so that they inherit the mask.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 512) != 0) {
        std::fprintf(stderr, "baremixer: %s\n", SDL_GetError());
        return 1;
    }
    Mix_Chunk* chunk = Mix_LoadWAV(argv[1]);
    if (!chunk) {
        std::fprintf(stderr, "baremixer: %s\n", SDL_GetError());
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (int signal = 0; sigwait(&signals, &signal) == 0 && signal == SIGUSR1;)
        Mix_PlayChannel(0, chunk, 0);
    Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_Quit();
    return 0;
}
