/*
 * Routes FFmpeg calls written in the ordinary way through a table of function pointers, so those
 * calls need no direct reference to the libraries. One list of names drives the table's members,
 * and a forwarding macro for each name turns a call into a lookup through Get(). Control must pass
 * through a successful Load before the first such call, since Get() is valid only from then on.
 * FFmpeg's own headers come first, because they supply the types and prototypes and must be read
 * before the macros take over the same names.
 */
#pragma once
// FFmpeg's libraries are opened when the first sound or video is decoded rather than when the program starts:
// they and the hundred-odd libraries they pull in cost every game start-up time and memory, and many games
// play no video and few sounds early. A file that calls FFmpeg includes this header in place of FFmpeg's own;
// the calls it writes then go through a table of the functions, filled when the libraries are opened.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <string>

namespace platform::media::ffmpeg {

// The functions this program calls, each with the library that holds it.
#define TESSIVO_FFMPEG_CALLS(X)                                                                                    \
    X(avutil, av_channel_layout_copy)                                                                              \
    X(avutil, av_channel_layout_default)                                                                           \
    X(avutil, av_channel_layout_uninit)                                                                            \
    X(avutil, av_dict_free)                                                                                        \
    X(avutil, av_dict_set)                                                                                         \
    X(avutil, av_dict_set_int)                                                                                     \
    X(avutil, av_frame_alloc)                                                                                      \
    X(avutil, av_frame_free)                                                                                       \
    X(avutil, av_frame_unref)                                                                                      \
    X(avutil, av_free)                                                                                             \
    X(avutil, av_freep)                                                                                            \
    X(avutil, av_log_get_level)                                                                                    \
    X(avutil, av_log_set_level)                                                                                    \
    X(avutil, av_malloc)                                                                                           \
    X(avutil, av_strerror)                                                                                         \
    X(avcodec, av_packet_alloc)                                                                                    \
    X(avcodec, av_packet_free)                                                                                     \
    X(avcodec, av_packet_move_ref)                                                                                 \
    X(avcodec, av_packet_unref)                                                                                    \
    X(avcodec, avcodec_alloc_context3)                                                                             \
    X(avcodec, avcodec_descriptor_get)                                                                             \
    X(avcodec, avcodec_find_decoder)                                                                               \
    X(avcodec, avcodec_flush_buffers)                                                                              \
    X(avcodec, avcodec_free_context)                                                                               \
    X(avcodec, avcodec_open2)                                                                                      \
    X(avcodec, avcodec_parameters_alloc)                                                                           \
    X(avcodec, avcodec_parameters_copy)                                                                            \
    X(avcodec, avcodec_parameters_free)                                                                            \
    X(avcodec, avcodec_parameters_to_context)                                                                      \
    X(avcodec, avcodec_receive_frame)                                                                              \
    X(avcodec, avcodec_send_packet)                                                                                \
    X(avformat, av_find_best_stream)                                                                               \
    X(avformat, av_find_input_format)                                                                              \
    X(avformat, av_guess_frame_rate)                                                                               \
    X(avformat, av_read_frame)                                                                                     \
    X(avformat, av_seek_frame)                                                                                     \
    X(avformat, avformat_alloc_context)                                                                            \
    X(avformat, avformat_close_input)                                                                              \
    X(avformat, avformat_find_stream_info)                                                                         \
    X(avformat, avformat_free_context)                                                                             \
    X(avformat, avformat_open_input)                                                                               \
    X(avformat, avformat_seek_file)                                                                                \
    X(avformat, avio_alloc_context)                                                                                \
    X(avformat, avio_context_free)                                                                                 \
    X(avformat, avio_feof)                                                                                         \
    X(swresample, swr_alloc_set_opts2)                                                                             \
    X(swresample, swr_convert)                                                                                     \
    X(swresample, swr_free)                                                                                        \
    X(swresample, swr_get_out_samples)                                                                             \
    X(swresample, swr_init)                                                                                        \
    X(swscale, sws_freeContext)                                                                                    \
    X(swscale, sws_getCachedContext)                                                                               \
    X(swscale, sws_scale)

// One pointer per listed function, named exactly like the function so that the macros below can
// keep the caller's spelling. A new FFmpeg call needs both a row in the list and a forwarding
// macro: a macro without a row fails to compile for want of the member once it is used, while a
// row without a macro leaves callers bound to the real symbol, which the linker then has to find.
struct Calls
{
// The type comes from FFmpeg's own prototype, so arguments are checked as in a direct call;
// decltype does not evaluate its operand, so no symbol is needed at link time. For example
// X(avutil, av_free) gives a member av_free of type void (*)(void*), null until it is filled. The
// library argument is not used here.
#define TESSIVO_FFMPEG_MEMBER(library, name) decltype(&::name) name = nullptr;
    TESSIVO_FFMPEG_CALLS(TESSIVO_FFMPEG_MEMBER)
#undef TESSIVO_FFMPEG_MEMBER
};

// Opens the libraries on the first call (thread-safe); later calls give the same answer. False, with *err
// naming what is missing, when they cannot be opened: sounds and videos then fail to open like unreadable
// files, and the game goes on.
bool Load(std::string* err = nullptr);
// True once Load has succeeded. Code that frees FFmpeg objects checks it, so an object whose opening failed
// for want of the libraries can still be torn down.
bool Loaded();
// Starts Load on a worker thread (once; later calls do nothing), so that a program that will want the
// libraries soon has them mapped without its own thread waiting; Load from any thread meanwhile waits for it.
void LoadInBackground();
// The table; only after Load has succeeded.
const Calls& Get();

} // namespace platform::media::ffmpeg

// The calls as written go through the table.
#define av_channel_layout_copy(...) ::platform::media::ffmpeg::Get().av_channel_layout_copy(__VA_ARGS__)
// A macro's own name is not replaced again inside its expansion, so the name after Get() stays a
// plain member access. Only a name followed by an opening parenthesis is rewritten; taking the
// function's address without a call, say as a deleter, still refers to the library's symbol.
#define av_channel_layout_default(...) ::platform::media::ffmpeg::Get().av_channel_layout_default(__VA_ARGS__)
#define av_channel_layout_uninit(...) ::platform::media::ffmpeg::Get().av_channel_layout_uninit(__VA_ARGS__)
#define av_dict_free(...) ::platform::media::ffmpeg::Get().av_dict_free(__VA_ARGS__)
#define av_dict_set(...) ::platform::media::ffmpeg::Get().av_dict_set(__VA_ARGS__)
#define av_dict_set_int(...) ::platform::media::ffmpeg::Get().av_dict_set_int(__VA_ARGS__)
#define av_frame_alloc(...) ::platform::media::ffmpeg::Get().av_frame_alloc(__VA_ARGS__)
// Freeing goes through Get() as well, even for a null pointer that the library itself would
// ignore, so a destructor has to test Loaded() before this and the other free calls.
#define av_frame_free(...) ::platform::media::ffmpeg::Get().av_frame_free(__VA_ARGS__)
#define av_frame_unref(...) ::platform::media::ffmpeg::Get().av_frame_unref(__VA_ARGS__)
#define av_free(...) ::platform::media::ffmpeg::Get().av_free(__VA_ARGS__)
#define av_freep(...) ::platform::media::ffmpeg::Get().av_freep(__VA_ARGS__)
#define av_log_get_level(...) ::platform::media::ffmpeg::Get().av_log_get_level(__VA_ARGS__)
#define av_log_set_level(...) ::platform::media::ffmpeg::Get().av_log_set_level(__VA_ARGS__)
// Memory from here goes back through av_free or av_freep, not free or delete, because its
// alignment may need a different allocator. The buffer given to avio_alloc_context has to come
// from here, since the library may free it and put another in its place.
#define av_malloc(...) ::platform::media::ffmpeg::Get().av_malloc(__VA_ARGS__)
// The inline error-text helper in FFmpeg's headers was read before this macro, so the av_strerror
// call inside it does not go through the table; calling av_strerror directly with a buffer of
// one's own does.
#define av_strerror(...) ::platform::media::ffmpeg::Get().av_strerror(__VA_ARGS__)
#define av_packet_alloc(...) ::platform::media::ffmpeg::Get().av_packet_alloc(__VA_ARGS__)
#define av_packet_free(...) ::platform::media::ffmpeg::Get().av_packet_free(__VA_ARGS__)
#define av_packet_move_ref(...) ::platform::media::ffmpeg::Get().av_packet_move_ref(__VA_ARGS__)
#define av_packet_unref(...) ::platform::media::ffmpeg::Get().av_packet_unref(__VA_ARGS__)
#define avcodec_alloc_context3(...) ::platform::media::ffmpeg::Get().avcodec_alloc_context3(__VA_ARGS__)
#define avcodec_descriptor_get(...) ::platform::media::ffmpeg::Get().avcodec_descriptor_get(__VA_ARGS__)
#define avcodec_find_decoder(...) ::platform::media::ffmpeg::Get().avcodec_find_decoder(__VA_ARGS__)
// Needed after a seek, or the decoder gives out frames from the old position; it also ends
// draining, so a decoder that has reached its end can take packets again.
#define avcodec_flush_buffers(...) ::platform::media::ffmpeg::Get().avcodec_flush_buffers(__VA_ARGS__)
#define avcodec_free_context(...) ::platform::media::ffmpeg::Get().avcodec_free_context(__VA_ARGS__)
#define avcodec_open2(...) ::platform::media::ffmpeg::Get().avcodec_open2(__VA_ARGS__)
#define avcodec_parameters_alloc(...) ::platform::media::ffmpeg::Get().avcodec_parameters_alloc(__VA_ARGS__)
#define avcodec_parameters_copy(...) ::platform::media::ffmpeg::Get().avcodec_parameters_copy(__VA_ARGS__)
#define avcodec_parameters_free(...) ::platform::media::ffmpeg::Get().avcodec_parameters_free(__VA_ARGS__)
#define avcodec_parameters_to_context(...) ::platform::media::ffmpeg::Get().avcodec_parameters_to_context(__VA_ARGS__)
// AVERROR(EAGAIN) means another packet is needed and AVERROR_EOF that the decoder is drained, so
// neither is a failure. One packet can give several frames or none, hence the need for a loop
// around this call.
#define avcodec_receive_frame(...) ::platform::media::ffmpeg::Get().avcodec_receive_frame(__VA_ARGS__)
// A null packet starts draining, without which the last delayed frames are lost. AVERROR(EAGAIN)
// means the packet was not taken: frames have to be received first and the same packet sent again.
#define avcodec_send_packet(...) ::platform::media::ffmpeg::Get().avcodec_send_packet(__VA_ARGS__)
#define av_find_best_stream(...) ::platform::media::ffmpeg::Get().av_find_best_stream(__VA_ARGS__)
#define av_find_input_format(...) ::platform::media::ffmpeg::Get().av_find_input_format(__VA_ARGS__)
#define av_guess_frame_rate(...) ::platform::media::ffmpeg::Get().av_guess_frame_rate(__VA_ARGS__)
#define av_read_frame(...) ::platform::media::ffmpeg::Get().av_read_frame(__VA_ARGS__)
#define av_seek_frame(...) ::platform::media::ffmpeg::Get().av_seek_frame(__VA_ARGS__)
#define avformat_alloc_context(...) ::platform::media::ffmpeg::Get().avformat_alloc_context(__VA_ARGS__)
#define avformat_close_input(...) ::platform::media::ffmpeg::Get().avformat_close_input(__VA_ARGS__)
#define avformat_find_stream_info(...) ::platform::media::ffmpeg::Get().avformat_find_stream_info(__VA_ARGS__)
#define avformat_free_context(...) ::platform::media::ffmpeg::Get().avformat_free_context(__VA_ARGS__)
// On failure the library frees a context the caller passed in and sets the pointer to null, so it
// must not be freed a second time. After success avformat_close_input releases it;
// avformat_free_context is for one that was never opened.
#define avformat_open_input(...) ::platform::media::ffmpeg::Get().avformat_open_input(__VA_ARGS__)
#define avformat_seek_file(...) ::platform::media::ffmpeg::Get().avformat_seek_file(__VA_ARGS__)
#define avio_alloc_context(...) ::platform::media::ffmpeg::Get().avio_alloc_context(__VA_ARGS__)
// avformat_close_input leaves a caller-made I/O context alone, so it is freed separately and after
// the close. Its buffer is not freed with it and is taken from the context's buffer field, as it
// may no longer be the one first passed in.
#define avio_context_free(...) ::platform::media::ffmpeg::Get().avio_context_free(__VA_ARGS__)
#define avio_feof(...) ::platform::media::ffmpeg::Get().avio_feof(__VA_ARGS__)
#define swr_alloc_set_opts2(...) ::platform::media::ffmpeg::Get().swr_alloc_set_opts2(__VA_ARGS__)
#define swr_convert(...) ::platform::media::ffmpeg::Get().swr_convert(__VA_ARGS__)
#define swr_free(...) ::platform::media::ffmpeg::Get().swr_free(__VA_ARGS__)
#define swr_get_out_samples(...) ::platform::media::ffmpeg::Get().swr_get_out_samples(__VA_ARGS__)
#define swr_init(...) ::platform::media::ffmpeg::Get().swr_init(__VA_ARGS__)
// Takes the context itself, unlike swr_free which takes its address, so the caller's pointer keeps
// its old value and has to be cleared by hand.
#define sws_freeContext(...) ::platform::media::ffmpeg::Get().sws_freeContext(__VA_ARGS__)
// Gives back the same context when sizes, formats and flags match, else frees the old one and
// makes another; the result therefore has to replace the stored pointer, and null means failure
// with the old context gone.
#define sws_getCachedContext(...) ::platform::media::ffmpeg::Get().sws_getCachedContext(__VA_ARGS__)
#define sws_scale(...) ::platform::media::ffmpeg::Get().sws_scale(__VA_ARGS__)
